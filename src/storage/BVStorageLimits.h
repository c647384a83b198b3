#pragma once

// How deep controls may nest in a document that storage reads, as a document file or in the
// packed form; the top control is level 1. Neither format sets a bound, and storage walks
// trees without recursion, but the model's own walks over a tree (destruction, routes, the
// frame update, searches) recurse once per level: under AddressSanitizer a tree of 6,000
// levels exhausts an 8 MiB stack when it is destroyed, one of 3,000 does not. A deeper
// document is refused whole, never cut off.
constexpr int kMaxControlDepth = 2000;
