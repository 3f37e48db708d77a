// The three reports (answer, sensitivity, limits) of a solve written as
// text, JSON or CSV: described once (description.h), then emitted.
#ifndef ZSOLVE_REPORT_H
#define ZSOLVE_REPORT_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model.h"
#include "options.h"
#include "outcome.h"
#include "results.h"

namespace zsolve {

// A ratio as a percentage for people: "0.4 %", "12 %", "0 %".
std::string percentText(double ratio);

void writeReports(std::ostream& out, ReportFormat format,
                  const HostModel& model, const SolveOutcome& outcome);

}  // namespace zsolve

#endif  // ZSOLVE_REPORT_H
