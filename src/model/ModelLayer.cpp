/*
 * Copies and clears the problem part of an instance, leaving the view and the call state of the
 * target alone.
 */
#include "model/ModelLayer.h"

#include "model/BaseModel.h"

// Defined here because the header only declares BaseModel, and creating or deleting the store
// needs the complete type.
EngineView::EngineView() : store(new BaseModel()) {}
EngineView::~EngineView() = default;

ModelLayer::ModelLayer() = default;
ModelLayer::~ModelLayer() = default;

ModelLayer::ModelLayer(const ModelLayer& source)
    : columnBounds(source.columnBounds),
      rowBounds(source.rowBounds),
      program(source.program ? new LinearProgram(*source.program) : nullptr),
      failedSetters(source.failedSetters) {}

ModelLayer& ModelLayer::operator=(const ModelLayer& source) {
  if (this == &source) return *this;
  // Every copy that can run out of memory is made before the first member changes, so a throw
  // leaves the target as it was; the steps after that only move and swap.
  std::unique_ptr<LinearProgram> copy(
      source.program ? new LinearProgram(*source.program) : nullptr);
  std::map<unsigned, Range> columns = source.columnBounds;
  std::map<unsigned, Range> rows = source.rowBounds;
  std::map<std::string, std::string> failed = source.failedSetters;
  program = std::move(copy);
  failedSetters.swap(failed);
  columnBounds.swap(columns);
  rowBounds.swap(rows);
  return *this;
}

void ModelLayer::Clear() {
  columnBounds.clear();
  rowBounds.clear();
  program.reset();
  failedSetters.clear();
}
