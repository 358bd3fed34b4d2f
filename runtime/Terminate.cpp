// The handler that ends the program when an exception escapes everything, in place of the library's
// verbose one. That one prints the exception's demangled type on the standard error stream, which a
// windowed program started from a disc does not have; it brings the demangler and a formatted printer
// along, a sixth of the program. Ending the same way, without the text, keeps them out.
#include <cstdlib>

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx
