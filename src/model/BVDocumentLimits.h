#pragma once
#include <cstddef>

// How many controls one document may bring, as a document file or as a legacy layout: every
// control costs memory and a share of each frame the main thread draws, and 200,000 minimal
// faders take gigabytes and leave the program unanswering. A document file holding more is
// refused whole with the open error; a legacy import stops there and says so.
constexpr std::size_t kMaxDocumentControls = 20000;
