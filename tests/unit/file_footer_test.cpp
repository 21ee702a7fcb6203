/*
 * FileFooter supplies the closing rows of an output file, and WcBody, AnsiBody and PlainBody
 * supply the rows above them. One table covers the three file kinds with both designs, comparing
 * the footer text exactly and the body by its number of rows. The two parts are also added up, so
 * a row gained in one must be made up in the other.
 */
#include "display/file_footer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/ansi_templates.h"
#include "display/wc_templates.h"

namespace yulira::display {
namespace {

const std::string kCreated = "File created by : Yulira Xmas v1.0";
const std::string kNotice = "Copyright 1991 Brisel Board Software";
const std::string kRights = "All Rights Reserved";

TEST(FileFooter, SixOutputsWithTheirRowCounts) {
  const struct {
    const char* name;
    FileKind kind;
    Design design;
    size_t body_rows;
    std::vector<std::string> footer;
  } cases[] = {
      {"WC tree",
       FileKind::Wc,
       Design::Tree,
       18,
       {"", "@08@" + kCreated, kNotice, kRights, "@PAUSE@"}},
      {"WC greeting",
       FileKind::Wc,
       Design::Greeting,
       20,
       {"@08@" + kCreated, kNotice + "  -  " + kRights, "@PAUSE@"}},
      {"ANSI tree",
       FileKind::Ansi,
       Design::Tree,
       19,
       {"", "\x1b[1;30m" + kCreated, kNotice, kRights, "\x1b[0m"}},
      {"ANSI greeting",
       FileKind::Ansi,
       Design::Greeting,
       21,
       {"\x1b[1;30m" + kCreated, kNotice + "     " + kRights + "\x1b[0m"}},
      {"plain tree", FileKind::Plain, Design::Tree, 19, {"", kCreated, kNotice, kRights}},
      {"plain greeting",
       FileKind::Plain,
       Design::Greeting,
       21,
       {kCreated, kNotice + "     " + kRights}},
  };
  // The board name and count passed to the bodies are short samples, as only the number of rows is
  // used.
  for (const auto& c : cases) {
    EXPECT_EQ(FileFooter(c.kind, c.design), c.footer) << c.name;
    const size_t body_rows = c.kind == FileKind::Wc     ? WcBody(c.design, "B", "1").size()
                             : c.kind == FileKind::Ansi ? AnsiBody(c.design, "B", "1").size()
                                                        : PlainBody(c.design, "B", "1").size();
    EXPECT_EQ(body_rows, c.body_rows) << c.name;
    // The ANSI tree has 19 rows and a footer of 5, because its colour reset stands on a row of its
    // own. The ANSI greeting appends the reset to its last row and stays at 21 plus 2.
    EXPECT_EQ(body_rows + c.footer.size(), c.name == std::string("ANSI tree") ? 24u : 23u)
        << c.name;
  }
}

}  // namespace
}  // namespace yulira::display
