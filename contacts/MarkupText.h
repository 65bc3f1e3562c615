#pragma once
// Text from outside (contact names, second lines) going into a label with markup on: shown exactly
// as it is. The toolkit reads "<<" as a literal "<"; every other character outside a tag is
// literal already.

#include <string>
#include <string_view>

std::wstring LiteralMarkupText(std::wstring_view text);
