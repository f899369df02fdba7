#pragma once
// The system's ANSI code page (CP_ACP), for the byte formats of the program.

#include "core/TextCodec.h"

namespace kalvort {

class TAnsiCodec : public ITextCodec {
public:
    std::string ToAnsi(std::string_view utf8) const override;
    std::string FromAnsi(std::string_view ansi) const override;
};

// The one the program uses.
const TAnsiCodec& AnsiCodec();

}  // namespace kalvort
