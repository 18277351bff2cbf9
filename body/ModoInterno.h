#pragma once
// In-house mode: the vendor's own back office is on when the open body carries
// the in-house flag or the program runs as the in-house edition. Every in-house
// table, control and run tests this one answer.

namespace Globale {
bool ModoInterno();
}  // namespace Globale
