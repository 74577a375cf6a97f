#pragma once
// The report designs behind template names. Several names print one design (the bilingual sales
// document and the full business card are variants the print-out fields make); names compare
// exactly.

#include <QString>

#include <memory>

namespace report {
class Report;
}

// The design a template name prints, or "" for a name that has none.
QString RepDesignOf(const QString &templateName);
// The design loaded fresh for one run (each run changes its copy), or nullptr for an unknown name
// or a design that cannot be loaded (reported with an empty procedure name).
std::unique_ptr<report::Report> RepObject(const QString &templateName);
