/*
 * Converts paths between narrow and wide text by asking Windows for the length first and then
 * filling a string of that size; reading and writing back share one validity test, so they agree
 * on the encoding.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include "base/utf8.h"

namespace yulira::platform::windows {
namespace {

std::wstring Decoded(std::string_view text, UINT code_page) {
  // The Windows call fails on a length of 0, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

// Nothing where the code page lacks a character.
bool Encoded(std::wstring_view wide, UINT code_page, std::string& text) {
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  BOOL lacked = FALSE;
  // For UTF-8 the call fails unless this pointer is null and the flags are 0.
  BOOL* const lacks = code_page == CP_UTF8 ? nullptr : &lacked;
  // Without this flag a lookalike could replace a missing character unreported.
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length =
      WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, lacks);
  text.assign(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(code_page, flags, wide.data(), size, text.data(), length, nullptr, lacks);
  return !lacked;
}

}  // namespace

std::wstring Widened(std::string_view text) {
  return Decoded(text, utf8::IsValid(text) ? CP_UTF8 : CP_ACP);
}

std::string Utf8Of(std::wstring_view wide) {
  std::string text;
  Encoded(wide, CP_UTF8, text);
  return text;
}

std::string Narrowed(std::wstring_view wide, std::string_view like) {
  std::string text;
  // Bytes of the code page that would read as UTF-8 go as UTF-8: Widened reads every result back.
  if (!utf8::IsValid(like) && Encoded(wide, CP_ACP, text) && !utf8::IsValid(text)) return text;
  // On code page 1252, "Ã©" would be C3 A9, which reads as UTF-8 "é", so it goes out as C3 83 C2
  // A9.
  return Utf8Of(wide);
}

}  // namespace yulira::platform::windows
