#pragma once

// One picture loader: the kind is known from the bytes, never from the file name.
namespace vpicture {
} // namespace vpicture
