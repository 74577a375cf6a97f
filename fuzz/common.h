#pragma once
// What every harness shares: a scratch folder of its own, and the input written to a file there
// for the readers that take a path.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// A file in the harness's scratch folder holding the input (rewritten at every call).
QString writeInput(const uint8_t *data, size_t size, const QString &name);
// The input as text the way a typed value arrives (UTF-8, invalid bytes replaced).
QString inputText(const uint8_t *data, size_t size);

} // namespace fuzz
