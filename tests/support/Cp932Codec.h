#pragma once
// The ANSI code page of a Japanese Windows (932) on the host, through glibc's
// iconv, so that the format tests see the very bytes the files hold.

#include <iconv.h>

#include <string>
#include <string_view>

#include "core/TextCodec.h"

namespace kalvort::test {

class Cp932Codec : public ITextCodec {
public:
    Cp932Codec();
    ~Cp932Codec() override;
    Cp932Codec(const Cp932Codec&) = delete;
    Cp932Codec& operator=(const Cp932Codec&) = delete;

    // A character without a code is written as "?", a carried byte as itself.
    std::string ToAnsi(std::string_view utf8) const override;
    // Bytes that form no character are carried one by one.
    std::string FromAnsi(std::string_view ansi) const override;

private:
    iconv_t toAnsi_;
    iconv_t fromAnsi_;
};

}  // namespace kalvort::test
