#pragma once
// A failure that ends the user's command and reaches the user as text in the standard error box.
#include <exception>
#include <string>
#include <utility>

class Failure : public std::exception {
public:
    explicit Failure(std::wstring text) : text_(std::move(text)) {}
    const std::wstring& Text() const noexcept { return text_; }
    const char* what() const noexcept override { return "Failure (see Text())"; }

private:
    std::wstring text_;
};
