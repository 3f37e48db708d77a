// The shared library is built from the core; this unit only anchors it.
