// The state of the revised engine's integer search (revised_search.cpp),
// owned by its RevisedEngine. Objective values are minimised (the core's
// cost); bounds in the working model's units unless said otherwise.
#ifndef ZSOLVER_REVISED_SEARCH_SEARCH_STATE_H
#define ZSOLVER_REVISED_SEARCH_SEARCH_STATE_H

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "revised/RevisedEngine.h"
#include "revised/search/domain_propagation.h"
#include "revised/search/node_queue.h"

struct RevisedEngine::Search {
  enum class Phase { Root, Node, Done };
  Phase phase = Phase::Root;
  std::int32_t n = 0;
  std::vector<char> isInt;
  std::vector<char> isBinary;
  std::vector<double> rootLo, rootUp;  // model units
  std::vector<double> lo, up, savedLo,
      savedUp;                         // the node being solved, model units
  std::vector<double> coreLo, coreUp;  // what the core holds, scaled

  // Row-wise and column-wise copies of the kept rows (model units).
  std::vector<std::int32_t> rStart, rIndex, cStart, cIndex;
  std::vector<double> rValue, cValue, rowLo, rowUp;
  std::int32_t cuts = 0;  // root cuts added as rows of the LP
  std::unique_ptr<revised::DomainPropagator> propagator;
  std::vector<std::int32_t> downLocks, upLocks;

  std::unique_ptr<revised::NodeQueue> queue;
  revised::NodeQueue::NodeId current = revised::NodeQueue::kNone;
  std::vector<revised::BoundChange> nodeChanges;  // found at this node
  double nodeEstimate = -HUGE_VAL;                // the bound it inherited
  std::int32_t nodeTries = 0;
  std::int32_t nodePivots = 0;
  // How the current node was made (for its pseudocost): branched column,
  // direction, its fractional distance and the parent's bound.
  std::int32_t madeBy = -1;
  bool madeUp = false;
  double madeDistance = 0.0;
  double madeFrom = 0.0;

  bool haveIncumbent = false;
  std::vector<double> incumbent;     // store's variables
  double incumbentValue = HUGE_VAL;  // minimised
  double objectiveStep = 0.0;        // > 0: objective values lie on g Z

  std::vector<double> pcSum[2];
  std::vector<std::int32_t> pcCount[2];

  std::int32_t nodes = 0;
  bool nodeLimitReported = false;
  bool gapStopped = false;
  double stoppedBound = -HUGE_VAL;  // the bound the gap test stopped at
  bool complete = false;
  bool memoryStopped = false;
  double unsettledBound = HUGE_VAL;
  double gapClosedBound = HUGE_VAL;  // least bound of nodes the gap closed
  std::string unsettledReason;
  double rootBound = -HUGE_VAL;
  std::int64_t firstIncumbentMs = -1;

  bool solving = false;  // the current node's LP is being solved
  // Per node id: the branching that made it (for its pseudocost).
  struct Made {
    std::int32_t column = -1;
    bool up = false;
    double distance = 0.0;
  };
  std::vector<Made> made;
  std::vector<double> x, y, d, scratchX;  // scratch
  std::vector<std::int32_t> touched;
  std::vector<revised::BoundChange> scratchChanges;
};

#endif  // ZSOLVER_REVISED_SEARCH_SEARCH_STATE_H
