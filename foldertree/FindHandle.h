/*
 * Holds one search handle for a scope, so early returns and exceptions still end the search.
 */
#pragma once
// A folder listing's handle, closed with its owner.
#include <windows.h>

namespace foldertree {

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            // Search handles are ended with FindClose, not with CloseHandle.
            FindClose(handle_);
        }
    }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace foldertree
