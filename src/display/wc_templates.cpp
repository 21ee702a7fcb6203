#include "display/wc_templates.h"

#include "display/cp437_literal.h"
#include "display/template_row.h"

// @XY@ sets background X and foreground Y (X of 8 and above: blinking), until the next code and
// across row ends. Ornaments are "@A?@☼": a blinking colour on green.
// Each body is written one picture row per source line, as the picture shows.
namespace yulira::display {
namespace {

// A Christmas tree with its star and ornaments, a greeting on its left, a verse on its right.
std::vector<std::string> WcTree(std::string_view bbs_name, std::string_view count_text) {
  // clang-format off
  return Rows(
      Row("@CLS@"_cp437),
      Row("      @0C@"_cp437, bbs_name),
      Row("       <<<<<<<<>>>>>>>>                @8F@¥"_cp437),
      Row("         @0C@wishes you a                  @0A@░"_cp437),
      Row("     @0C@safe and Happy Holiday.          @0A@░@AC@☼@0A@░"_cp437),
      Row("                                     @A9@☼@0A@░@A5@☼@0A@░@AE@☼@0E@"_cp437),
      Row("@0E@                                    @A5@☼@0A@░@A9@☼@0A@░@AC@☼@0A@░░@09@     'For unto you is born this day"_cp437),
      Row("                                   @0A@░░@AE@☼@0A@░@AB@☼@0A@░@AF@☼@0A@░@A4@☼@09@        in the City of David,"_cp437),
      Row("                                  @0A@░░@AC@☼@0A@░░@A9@☼@0A@░░@A5@☼@0A@░░@09@         a Saviour which is"_cp437),
      Row("                                 @A4@☼@0A@░@A5@☼@0A@░@AB@☼@0A@░░░@AC@☼@0A@░@AF@☼@AE@☼@0A@░         @09@Christ the Lord'"_cp437),
      Row("                                @0A@░░@A9@☼@0A@░░░@A4@☼@0A@░░░░@A9@☼@0A@░░░"_cp437),
      Row("                               ░@AF@☼@0A@░░░░@AC@☼@0A@░░░@A4@☼@0A@░░@AE@☼@0A@░░@AC@☼@0C@"_cp437),
      Row("@0C@                              @0A@░@AC@☼@0A@░@A9@☼@0A@░@AF@☼@0A@░░░░@AF@☼@0A@░░@A5@☼@0A@░@AF@☼@0A@░@A9@☼@0A@░"_cp437),
      Row("                             @AE@☼@0A@░░@AB@☼@0A@░@A5@☼@0A@░░░@AC@☼@0A@░░░@A4@☼@0A@░@AC@☼@0A@░@AE@☼@0A@░░@A9@☼@09@"_cp437),
      Row("@09@                                      @06@▓▓▓"_cp437),
      Row("                                      ▓▓▓"_cp437),
      Row(""),
      Row("                        @0B@There are @8F@"_cp437, count_text, "@0B@ days till Christmas."_cp437)
  );
  // clang-format on
}

// Santa Claus leaning out of a brick chimney, his right mitten on a green-framed red panel;
// the count, "Merry Christmas!", "from" and the board's name stand beside him.
std::vector<std::string> WcGreeting(std::string_view bbs_name, std::string_view count_text) {
  // clang-format off
  return Rows(
      Row("@CLS@              @04@▄███████▀▀▀▀▀▀   @0F@ "_cp437),
      Row("            @04@▄██████████████▀@0F@▄▄"_cp437),
      Row("          @04@▄██▀▄▄ @0F@▄████▀▀▀▀▀▀███▄     @0E@There are only @8F@"_cp437, count_text, "@0E@ days till Christmas."_cp437),
      Row("       ▄▄@04@▄█▀@0F@     ▀▀▀▀@4C@███████@0F@▀▀▀@0C@▌@0F@▄"_cp437),
      Row("      ▐██▌       ▄██@0C@▐@4C@█@1B@▀@4C@██@1B@▀@0C@█@4C@▀@0C@▌@0F@██▄▄"_cp437),
      Row("       ▀▀        ▐███@4C@▀█@0C@▓▓@4C@█▀@0C@▌@0F@▐███▄"_cp437),
      Row("          @04@▄▄▄▄@0F@▄██████@0C@▀▀@0F@▀██▀▀█@4F@▀▀▀@0F@▀▀▌"_cp437),
      Row("        @04@▄████@0F@█████████@7F@▀▀▀@0F@██████@04@█████@0F@"_cp437),
      Row("      @04@▄████████ ▄@0F@▀▀▄███▀████████▄ @04@▀██▄@0F@"_cp437),
      Row("     @04@▄████████▀▄█▄@0F@▀▀██▄██████▀██▄ @04@█▄▀█@44@      @0F@     @02@Merry Christmas! "_cp437),
      Row("    @04@█▄████████████@0F@▀████████████▀@04@▄▄████▀█@0F@"_cp437),
      Row("   @04@▐█████▄████████▀▀ @0F@▄▄ @04@▄▄▄▄▄▄▄ █▀███ ██ ██▀ @0F@▄▄     @02@ from"_cp437),
      Row("  @08@▄█@04@███████████████@0F@█████@04@▀███████████████████@0F@███@02@▄▄▄@0F@"_cp437),
      Row(" @08@▄█▄ @04@▀▀▀▀▀▀▀▀███ @0F@████▀▀@02@▄██▄▄▄@04@▀▀▀▀ ▀▀▀▀    @0F@▀▀@02@▄▀▀████  @09@"_cp437,
          bbs_name),
      Row("@08@▄████▀▀▀▀▀▌      @0F@▀▀▀▀@02@▀██████@08@▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀@02@▀▀██████@0F@"_cp437),
      Row("@7F@▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀@0F@▄@02@▐████▌@0F@▄@7F@▀▀▀▀▀▀▀▀▀▀▀▀▀▀@42@█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█"_cp437),
      Row("@07@█@7F@██@77@███@7F@█@77@██@7F@███@77@██████████@72@▄ ▀▀▀ @77@██@7F@██@77@███@7F@█@77@██████@42@█@42@▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄@42@█@02@"_cp437),
      Row("  @4F@█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▄▄▄█▄▄▄▄▀@44@@0F@"_cp437),
      Row("  @44@████@4F@█       █       @0F@█@4F@       █@44@███████@4F@█@44@█@0F@"_cp437),
      Row("  @44@▄▄▄▄@44@▀▀▀▀@4F@█       █       █       █     "_cp437)
  );
  // clang-format on
}

}  // namespace

std::vector<std::string> WcBody(Design design, std::string_view bbs_name,
                                std::string_view count_text) {
  return design == Design::Tree ? WcTree(bbs_name, count_text) : WcGreeting(bbs_name, count_text);
}

}  // namespace yulira::display
