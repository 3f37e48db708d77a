#include "model/ModelLayer.h"

#include "model/BaseModel.h"

EngineView::EngineView() : store(new BaseModel()) {}
EngineView::~EngineView() = default;

ModelLayer::ModelLayer() = default;
ModelLayer::~ModelLayer() = default;

ModelLayer::ModelLayer(const ModelLayer& source)
    : columnBounds(source.columnBounds),
      rowBounds(source.rowBounds),
      program(source.program ? new LinearProgram(*source.program) : nullptr) {}

ModelLayer& ModelLayer::operator=(const ModelLayer& source) {
  if (this == &source) return *this;
  std::unique_ptr<LinearProgram> copy(
      source.program ? new LinearProgram(*source.program) : nullptr);
  std::map<unsigned, Range> columns = source.columnBounds;
  std::map<unsigned, Range> rows = source.rowBounds;
  program = std::move(copy);
  columnBounds.swap(columns);
  rowBounds.swap(rows);
  return *this;
}

void ModelLayer::Clear() {
  columnBounds.clear();
  rowBounds.clear();
  program.reset();
}
