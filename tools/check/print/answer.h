// The one printer of a mode's answer: a value whose type has TextOf, JsonOf, StatusOf and ProblemOf beside it, printed
// as text or as one JSON document, and the exit status it gives.
#pragma once

#include <iostream>
#include <string>

#include "print/render.h"

// What stopped a mode: `what` as --json's "error" says it, after `where` on standard error.
struct Problem {
  std::string where;
  std::string what;
};

// A problem that stopped the mode goes to standard error; with --json, standard output still holds one document
// that says it, so a script reading only that learns why there is no answer.
template <typename Answer>
int PrintAnswer(const Answer& answer, bool as_json, std::ostream& out = std::cout, std::ostream& err = std::cerr) {
  const int status = StatusOf(answer);
  if (const Problem problem = ProblemOf(answer); !problem.what.empty()) {
    err << "qorvelle-check: " << problem.where << problem.what << "\n";
    if (as_json) {
      out << JsonText({{"error", problem.what}, {"status", status}}) << "\n";
    }
    return status;
  }
  if (as_json) {
    out << JsonText(JsonOf(answer)) << "\n";
  } else {
    out << Printable(TextOf(answer));
  }
  return status;
}
