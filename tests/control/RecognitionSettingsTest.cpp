// The two recognition settings, written by name as hosts write them.
#include "support/TestSupport.h"

namespace parlomat::testing {

class RecognitionSettings : public SimFixture {};

TEST_F(RecognitionSettings, MethodTakesOnlyItsTwoNamesAndKeepsTheOldOneOtherwise) {
  Parlomat p(engine);
  // Before anything is written, ActiveMethod resolves to the engine's valley method, so an unset
  // method counts as VALLEYS.
  EXPECT_EQ(&ActiveMethod(*engine), engine->valleyMethod.get()) << "unset is the valleys";
  struct Case {
    const char* given;
    const char* stored;
    bool box;
  };
  // The rows run in order, and a rejected row expects whatever the row before it stored. For
  // example, " TEMPLATES" follows "VALLEYS" and therefore expects VALLEYS. The match is exact and
  // case-sensitive, so lower case, a leading space, a near spelling and the empty text are all
  // refused.
  const Case cases[] = {
      {"TEMPLATES", "TEMPLATES", false}, {"templates", "TEMPLATES", true},
      {"", "TEMPLATES", true},           {"VALLEYS", "VALLEYS", false},
      {" TEMPLATES", "VALLEYS", true},   {"TEMPLATE", "VALLEYS", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    // The OK reply is arranged before the setter runs, because the setter shows its box during the
    // call.
    if (c.box) answer("OK");
    p.put("Recognition_Method", Variant(std::string(c.given)));
    EXPECT_EQ(p.state().recognitionMethod, c.stored);
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(boxes[0].title, "Parlomat User Error");
      EXPECT_EQ(boxes[0].text,
                "Invalid recognition method. Use VALLEYS or TEMPLATES; the method stays as it was");
    }
  }
}

TEST_F(RecognitionSettings, AcceptanceIsZeroToHundredElseTheDefault) {
  Parlomat p(engine);
  EXPECT_EQ(p.state().templateAcceptance, kDefaultTemplateAcceptance);
  const std::string invalid = "Invalid template acceptance. Use 0 to 100. Assigning default " +
                              std::to_string(kDefaultTemplateAcceptance);
  struct Case {
    int16_t given;
    int16_t stored;
    bool box;
  };
  // An out-of-range value is replaced by the default, not clamped. So 101 gives the default rather
  // than 100, and INT16_MIN checks the far negative end.
  const Case cases[] = {{0, 0, false},
                        {100, 100, false},
                        {37, 37, false},
                        {101, kDefaultTemplateAcceptance, true},
                        {-1, kDefaultTemplateAcceptance, true},
                        {INT16_MIN, kDefaultTemplateAcceptance, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    if (c.box) answer("OK");
    p.put("Template_Acceptance", Variant(c.given));
    EXPECT_EQ(p.state().templateAcceptance, c.stored);
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      // This rejection uses the Info title, while a bad method uses the User Error title.
      EXPECT_EQ(boxes[0].title, "Parlomat Info.");
      EXPECT_EQ(boxes[0].text, invalid);
    }
  }
}

}  // namespace parlomat::testing
