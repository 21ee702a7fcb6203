/*
 * Builds a display file's closing rows from its kind and design, where the tree design spreads the
 * same credits over more rows and starts with an empty one.
 */
#include "display/file_footer.h"

#include "base/identity_strings.h"
#include "display/cp437_literal.h"

namespace yulira::display {
namespace {

constexpr std::string_view kAnsiDarkGrey = "␛[1;30m"_cp437;
constexpr std::string_view kAnsiReset = "␛[0m"_cp437;

}  // namespace

std::vector<std::string> FileFooter(FileKind kind, Design design) {
  using namespace identity;
  const std::string title = std::string(TitleText) + std::string(VersionText);
  const std::string notice(NoticeText);
  const std::string rights(RightsText);
  const bool tree = design == Design::Tree;
  switch (kind) {
    case FileKind::Wc:
      if (tree) return {"", "@08@File created by : " + title, notice, rights, "@PAUSE@"};
      return {"@08@File created by : " + title, notice + "  -  " + rights, "@PAUSE@"};
    case FileKind::Ansi: {
      const std::string created = std::string(kAnsiDarkGrey) + "File created by : " + title;
      const std::string reset(kAnsiReset);
      if (tree) return {"", created, notice, rights, reset};
      // The reset ends the last row here, giving two rows; the tree gives it a row of its own and
      // so returns five.
      return {created, notice + "     " + rights + reset};
    }
    case FileKind::Plain:
      if (tree) return {"", "File created by : " + title, notice, rights};
      return {"File created by : " + title, notice + "     " + rights};
  }
  // Each kind returns above, so this is reached only by a value outside the enumeration.
  return {};
}

}  // namespace yulira::display
