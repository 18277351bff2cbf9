#pragma once
// The common error message of the fiscal tables, the records and the engines:
// "Si è verificato un errore: " with the error number (always 0 here) and the
// description, error icon.

#include <exception>

namespace Fiscali {
void ErroreComune(const std::exception& e);
}  // namespace Fiscali
