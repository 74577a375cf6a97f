#pragma once
// What the writers share: a cell's kind and its plain form ("." decimals, ISO dates) for a
// reader that parses numbers and dates itself, and a page's printed lines.

#include "platform/report/export.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace report::exportdetail {

enum class CellKind { Text, Number, Date };

CellKind kindOf(const ExportCell &cell);
QString plainNumber(const QVariant &v); // "1234.5" -> "1234.50" for money, "-3", "0.125"
QString plainDate(const QVariant &v); // "2024-05-03", with " HH:mm:ss" when a time is set

// The page's text runs as printed lines: runs sharing a baseline, left to right, top to bottom
// (the lines of PageModel::pageText).
std::vector<std::vector<const PageItem *>> pageLines(const Page &page);

} // namespace report::exportdetail
