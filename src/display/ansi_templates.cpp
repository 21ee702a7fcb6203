/*
 * Holds the two pictures, tree and greeting, each drawn once with escape sequences and once as
 * plain characters, and picks one by design and form. A picture is a list of rows; a row is its
 * literal pieces joined in order, with the board's name or the count set between them where the
 * picture carries it. Nothing is measured, cut or padded, so both texts stand at the right of
 * their rows, where their length cannot shift the drawing. The coloured and plain drawings are
 * separate literals, so a change to one has to be made by hand in its twin.
 */
#include "display/ansi_templates.h"

#include "display/cp437_literal.h"
#include "display/template_row.h"

// ␛ is the escape byte. An ornament is "␛[<attributes>m ␛[D☼␛[0;1;32m": a blank in its blinking
// colours on green, one column back, ☼ over the blank, then bold green for the shading again.
// Attributes stay in force across row ends.
// Each body is written one picture row per source line, as the picture shows.
namespace yulira::display {
namespace {

// Rows depend on the ones above: the second trunk row sets no colour and stays brown only because
// the first set ␛[0;33m, so moving or inserting a row can recolour those below. The leading 0 in
// an ornament's attributes matters too. After ␛[0;1;32m, ␛[5;31;42m keeps bold and gives a light
// red ornament, while ␛[0;5;31;42m drops it and gives a dark red one. The name starts at column 6,
// so 75 characters reach column 80. In the last row 5 makes the count blink, and the 0 after it
// stops that for the words that follow.
std::vector<std::string> AnsiTree(std::string_view bbs_name, std::string_view count_text) {
  // clang-format off
  return Rows(
      Row("␛[2J"_cp437),
      Row(""_cp437),
      Row("␛[39m␛[0;1;31m     "_cp437, bbs_name),
      Row("␛[39m␛[6C␛[0;1;31m<<<<<<<>>>>>>>␛[19C␛[5;37m¥"_cp437),
      Row("␛[7C␛[0;1;31mwishes you a␛[20C␛[32m░"_cp437),
      Row("  ␛[31msafe and Happy Holiday!␛[13C␛[32m░␛[0;5;34;42m ␛[D☼␛[0;1;32m░"_cp437),
      Row("␛[37C░␛[5;31;42m ␛[D☼␛[0;1;32m░░░"_cp437),
      Row("␛[36C░░░␛[5;33;42m ␛[D☼␛[0;1;32m░␛[0;5;34;42m ␛[D☼␛[0;1;32m░␛[9C␛[34m'For unto you is born"_cp437),
      Row("␛[35C␛[32m░␛[5;33;42m ␛[D☼␛[0;1;32m░░░␛[5;37;42m ␛[D☼␛[0;1;32m░░░␛[7C␛[34mthis day in the City of"_cp437),
      Row("␛[34C␛[32m░␛[5;35;42m ␛[D☼␛[0;1;32m░␛[5;31;42m ␛[D☼␛[0;1;32m░␛[0;5;31;42m ␛[D☼␛[0;1;32m░░␛[5;31;42m ␛[D☼␛[0;1;32m░░␛[6C␛[34mDavid, a Savior which is"_cp437),
      Row("␛[33C␛[32m░␛[5;35;42m ␛[D☼␛[0;1;32m░␛[0;5;31;42m ␛[D☼␛[0;1;32m░░░░␛[5;37;42m ␛[D☼␛[0;1;32m░␛[5;34;42m ␛[D☼␛[0;1;32m░░␛[8C␛[34mChrist the Lord.'"_cp437),
      Row("␛[32C␛[32m░░␛[0;5;34;42m ␛[D☼␛[0;1;32m░░␛[5;33;42m ␛[D☼␛[0;1;32m░␛[5;34;42m ␛[D☼␛[0;1;32m░░␛[5;36;42m ␛[D☼␛[0;1;32m░░░␛[5;34;42m ␛[D☼␛[40m"_cp437),
      Row("␛[42m␛[31C␛[0;1;32m░░␛[0;5;31;42m ␛[D☼␛[0;1;32m░␛[5;33;42m ␛[D☼␛[0;1;32m░░░░␛[5;37;42m ␛[D☼␛[0;1;32m░░░␛[0;5;34;42m ␛[D☼␛[0;1;32m░░░"_cp437),
      Row("␛[30C░␛[5;37;42m ␛[D☼␛[0;1;32m░░␛[5;36;42m ␛[D☼␛[0;1;32m░░␛[5;36;42m ␛[D☼␛[0;1;32m░░░␛[5;31;42m ␛[D☼␛[0;1;32m░░░░␛[5;33;42m ␛[D☼␛[0;1;32m░░"_cp437),
      Row("␛[29C␛[5;31;42m ␛[D☼␛[0;1;32m░░░␛[0;5;34;42m ␛[D☼␛[0;1;32m░␛[5;35;42m ␛[D☼␛[0;1;32m░░␛[5;37;42m ␛[D☼␛[0;1;32m░░░░␛[5;35;42m ␛[D☼␛[0;1;32m░░░░␛[5;37;42m ␛[D☼␛[0;1;32m░"_cp437),
      Row("␛[28C░░␛[5;37;42m ␛[D☼␛[0;1;32m░␛[0;5;31;42m ␛[D☼␛[0;1;32m░░░␛[5;34;42m ␛[D☼␛[0;1;32m░░░␛[5;31;42m ␛[D☼␛[0;1;32m░░░░␛[0;5;34;42m ␛[D☼␛[0;1;32m░␛[5;34;42m ␛[D☼␛[0;1;32m░␛[5;31;42m ␛[D☼␛[0;1;32m░"_cp437),
      Row("␛[38C␛[0;33m▓▓▓"_cp437),
      Row("␛[38C▓▓▓"_cp437),
      Row("   ␛[19C␛[1;36mThere are ␛[5;34m"_cp437, count_text, " ␛[0;1;36mdays left till Christmas."_cp437)
  );
  // clang-format on
}

// The same Santa as the WC!3.x greeting, with a third row of chimney top and an empty panel.
std::vector<std::string> AnsiGreeting(std::string_view bbs_name, std::string_view count_text) {
  // clang-format off
  return Rows(
      Row("␛[39m␛[14C␛[0;31m▄███████▀▀▀▀▀▀"_cp437),
      Row("␛[12C▄██████████████▀␛[1;37m▄▄"_cp437),
      Row("␛[10C␛[0;31m▄██▀▄▄ ␛[1;37m▄████▀▀▀▀▀▀███▄     ␛[1;33mThere are only ␛[5;37m"_cp437,
          count_text, "␛[0;1;33m days till Christmas."_cp437),
      Row("␛[7C␛[1;37m▄▄␛[0;31m▄█▀␛[1;37m     ▀▀▀▀␛[31;41m███████␛[37;40m▀▀▀␛[31m▌␛[37m▄"_cp437),
      Row("␛[6C▐██▌       ▄██␛[31m▐␛[41m█␛[36;44m▀␛[31;41m██␛[36;44m▀␛[31;40m█␛[41m▀␛[40m▌␛[37m██▄▄"_cp437),
      Row("␛[7C▀▀        ▐███␛[31;41m▀█␛[40m▓▓␛[41m█▀␛[40m▌␛[37m▐███▄"_cp437),
      Row("␛[10C␛[0;31m▄▄▄▄␛[1;37m▄██████␛[31m▀▀␛[37m▀██▀▀█␛[41m▀▀▀␛[40m▀▀▌"_cp437),
      Row("␛[8C␛[0;31m▄████␛[1;37m█████████␛[47m▀▀▀␛[40m██████␛[0;31m█████"_cp437),
      Row("␛[6C▄████████ ▄␛[1;37m▀▀▄███▀████████▄ ␛[0;31m▀██▄                ␛[32mMerry Christmas!␛[0;31m "_cp437),
      Row("␛[5C▄████████▀▄█▄␛[1;37m▀▀██▄██████▀██▄ ␛[0;31m█▄▀█␛[41m ␛[40m                    ␛[32mfrom␛[0;31m"_cp437),
      Row("␛[41m␛[4C ␛[40m▄████████████␛[1;37m▀████████████▀␛[0;31m▄▄████▀█"_cp437),
      Row("   ▐█████▄████████▀▀ ␛[1;37m▄▄ ␛[0;31m▄▄▄▄▄▄▄ █▀███ ██ ██▀ ␛[1;37m▄▄    ␛[1;34m"_cp437,
          bbs_name, "␛[0;31m"_cp437),
      Row("  ␛[30m▄█␛[0;31m███████████████␛[1;37m█████␛[0;31m▀███████████████████␛[1;37m███␛[0;32m▄▄▄"_cp437),
      Row(" ␛[1;30m▄█▄ ␛[0;31m▀▀▀▀▀▀▀▀███ ␛[1;37m████▀▀␛[0;32m▄██▄▄▄␛[31m▀▀▀▀ ▀▀▀▀    ␛[1;37m▀▀␛[0;32m▄▀▀████"_cp437),
      Row("␛[1;30m▄████▀▀▀▀▀▌␛[6C␛[37m▀▀▀▀␛[0;32m▀██████␛[1;30m▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀␛[0;32m▀▀██████"_cp437),
      Row("␛[1;37;47m▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀␛[40m▄␛[0;32m▐████▌␛[1;37m▄␛[47m▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀␛[1C␛[0;32;41m█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█␛[40m"_cp437),
      Row("␛[41m␛[37;40m█␛[1;47m██␛[0m███␛[1;47m█␛[0m██␛[1;47m███␛[0m██████████␛[32m▄ ▀▀▀ ␛[37m██␛[1;47m██␛[0m███␛[1;47m█␛[0m███████ ␛[32;41m█                       █␛[40m"_cp437),
      Row("␛[41m␛[37;40m████␛[1;47m▄▄␛[0m██████████████████████████████␛[1;47m▄▄▄▄▄▄▄␛[1C␛[0;32;41m█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█␛[40m"_cp437),
      Row("␛[41m␛[2C␛[1;37m█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄␛[0;31m▄▀"_cp437),
      Row("  ␛[1;37;41m    █       █       █␛[0;31m███████␛[1;37;41m█       █␛[0;31m███"_cp437),
      Row("  ␛[1;37;41m        ▀       █␛[0;31m███████␛[1;37;41m▄       █       ␛[0m"_cp437)
  );
  // clang-format on
}

// The ANSI tree without its sequences, each character in its column.
std::vector<std::string> PlainTree(std::string_view bbs_name, std::string_view count_text) {
  // clang-format off
  return Rows(
      Row(""),
      Row("     "_cp437, bbs_name),
      Row("      <<<<<<<>>>>>>>                   ¥"_cp437),
      Row("       wishes you a                    ░"_cp437),
      Row("  safe and Happy Holiday!             ░☼░"_cp437),
      Row("                                     ░☼░░░"_cp437),
      Row("                                    ░░░☼░☼░         'For unto you is born"_cp437),
      Row("                                   ░☼░░░☼░░░       this day in the City of"_cp437),
      Row("                                  ░☼░☼░☼░░☼░░      David, a Savior which is"_cp437),
      Row("                                 ░☼░☼░░░░☼░☼░░        Christ the Lord.'"_cp437),
      Row("                                ░░☼░░☼░☼░░☼░░░☼"_cp437),
      Row("                               ░░☼░☼░░░░☼░░░☼░░░"_cp437),
      Row("                              ░☼░░☼░░☼░░░☼░░░░☼░░"_cp437),
      Row("                             ☼░░░☼░☼░░☼░░░░☼░░░░☼░"_cp437),
      Row("                            ░░☼░☼░░░☼░░░☼░░░░☼░☼░☼░"_cp437),
      Row("                                      ▓▓▓"_cp437),
      Row("                                      ▓▓▓"_cp437),
      Row(""),
      Row("                     There are "_cp437, count_text, " days left till Christmas."_cp437)
  );
  // clang-format on
}

// The ANSI greeting without its sequences and without its texts; the panel says it instead.
std::vector<std::string> PlainGreeting() {
  // clang-format off
  return Rows(
      Row("              ▄███████▀▀▀▀▀▀"_cp437),
      Row("            ▄██████████████▀▄▄"_cp437),
      Row("          ▄██▀▄▄ ▄████▀▀▀▀▀▀███▄"_cp437),
      Row("       ▄▄▄█▀     ▀▀▀▀███████▀▀▀▌▄"_cp437),
      Row("      ▐██▌       ▄██▐█▀██▀█▀▌██▄▄"_cp437),
      Row("       ▀▀        ▐███▀█▓▓█▀▌▐███▄"_cp437),
      Row("          ▄▄▄▄▄██████▀▀▀██▀▀█▀▀▀▀▀▌"_cp437),
      Row("        ▄█████████████▀▀▀███████████"_cp437),
      Row("      ▄████████ ▄▀▀▄███▀████████▄ ▀██▄"_cp437),
      Row("     ▄████████▀▄█▄▀▀██▄██████▀██▄ █▄▀█"_cp437),
      Row("     ▄████████████▀████████████▀▄▄████▀█"_cp437),
      Row("   ▐█████▄████████▀▀ ▄▄ ▄▄▄▄▄▄▄ █▀███ ██ ██▀ ▄▄"_cp437),
      Row("  ▄█████████████████████▀██████████████████████▄▄▄"_cp437),
      Row(" ▄█▄ ▀▀▀▀▀▀▀▀███ ████▀▀▄██▄▄▄▀▀▀▀ ▀▀▀▀    ▀▀▄▀▀████"_cp437),
      Row("▄████▀▀▀▀▀▌      ▀▀▀▀▀██████▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀██████"_cp437),
      Row("▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▄▐████▌▄▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█"_cp437),
      Row("██████████████████████▄ ▀▀▀ ███████████████ █    Merry Christmas    █"_cp437),
      Row("████▄▄██████████████████████████████▄▄▄▄▄▄▄ █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█"_cp437),
      Row("  █▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▀"_cp437),
      Row("      █       █       █████████       ████"_cp437),
      Row("          ▀       ████████▄       █       "_cp437)
  );
  // clang-format on
}

}  // namespace

// The name goes in as given, so it has to be in code page 437 already, one byte a column; UTF-8
// bytes would each take a column and draw the wrong glyphs. The count comes as finished text, and
// its length moves only the words after it. The rows are strings of their own, so both views need
// to last only for the call.
std::vector<std::string> AnsiBody(Design design, std::string_view bbs_name,
                                  std::string_view count_text) {
  // The two bodies begin and end differently. The tree's first row clears the screen, while the
  // greeting starts drawing at once. The greeting's last row resets the attributes with ␛[0m, but
  // the tree's leaves bold cyan in force, so text put after it starts in that colour unless it
  // sets its own.
  return design == Design::Tree ? AnsiTree(bbs_name, count_text)
                                : AnsiGreeting(bbs_name, count_text);
}

// Here blanks stand where the coloured rows skip columns with ␛[nC, so the columns still agree:
// "wishes you a" follows 7 blanks and ends at column 19, and 20 more put the ░ at column 40, as
// ␛[7C and ␛[20C do. The tree has 19 rows in both forms, though not the same ones: this one has no
// row to clear the screen, and has an empty row above the count instead.
std::vector<std::string> PlainBody(Design design, std::string_view bbs_name,
                                   std::string_view count_text) {
  // A design other than Tree gets the greeting, here and in AnsiBody alike, so a new one needs a
  // branch in both or its two files would show the wrong picture. The plain greeting takes no
  // arguments: its panel holds a fixed "Merry Christmas", and both texts are dropped.
  return design == Design::Tree ? PlainTree(bbs_name, count_text) : PlainGreeting();
}

}  // namespace yulira::display
