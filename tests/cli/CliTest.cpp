// parlomat-cli driven in-process: the global options, members and get.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

#include "cli/CliApp.h"
#include "cli/CliContext.h"
#include "support/CliRun.h"

namespace parlomat::testing {

namespace {

// Splits ` {"name":"N","dispid":"D","kind":"K","type":T},` into N, D, K and T; false when the
// line has another shape.
bool parseMemberLine(const std::string& line, std::array<std::string, 4>& fields) {
  // The four literal prefixes a member line must carry, matched one after another from the current
  // position; the first starts with the single space of indentation, and the last leaves the type
  // unquoted because it may be a quoted name or a bracketed list.
  static const char* const kKeys[] = {R"( {"name":")", R"(","dispid":")", R"(","kind":")",
                                      R"(","type":)"};
  size_t pos = 0;
  for (size_t k = 0; k < 4; ++k) {
    size_t n = std::strlen(kKeys[k]);
    if (line.compare(pos, n, kKeys[k]) != 0) return false;
    pos += n;
    // The first three values end at the next quote, but the type ends at the last '}' so it may
    // itself hold quotes and commas, as in ["text","byte"]; pos then sits on that brace for the
    // tail check.
    size_t end = k < 3 ? line.find('"', pos) : line.rfind('}');
    if (end == std::string::npos || end < pos) return false;
    fields[k] = line.substr(pos, end - pos);
    pos = end;
  }
  std::string rest = line.substr(pos);
  // All that may follow the type is the closing brace, with a comma on every line but the last.
  return rest == "}" || rest == "},";
}

// Accepts exactly "0x" plus eight hex digits with no lowercase letters, the form "0x%08X"
// produces, so 0x6803007D passes and 0x6803007d does not.
bool isDispid(const std::string& s) {
  if (s.size() != 10 || s.compare(0, 2, "0x") != 0) return false;
  for (size_t i = 2; i < s.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(s[i])) ||
        std::islower(static_cast<unsigned char>(s[i])))
      return false;
  }
  return true;
}

}  // namespace

// One object per line: {"name":…,"dispid":"0x…","kind":…,"type":"…" or […]}.
TEST(Cli, MembersJsonListsEveryMemberAsTheControlHasIt) {
  CliRun r = cli({"members", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The listing is framed by a bracket on its own first and last line, with the member objects one
  // per line between them.
  ASSERT_EQ(r.out.substr(0, 2), "[\n");
  ASSERT_EQ(r.out.substr(r.out.size() - 3), "\n]\n");

  // Keyed by name, so a repeated name would overwrite its first row and shrink the count checked
  // below.
  std::map<std::string, std::tuple<std::string, std::string, std::string>> listed;
  std::istringstream in(r.out);
  std::string text;
  // Skips the opening bracket; the loop then stops at the closing one.
  std::getline(in, text);  // "["
  while (std::getline(in, text) && text != "]") {
    std::array<std::string, 4> f;
    ASSERT_TRUE(parseMemberLine(text, f)) << text;
    EXPECT_TRUE(isDispid(f[1])) << text;
    listed[f[0]] = {f[1], f[2], f[3]};
  }
  EXPECT_EQ(listed.size(), 135u);

  // Against the control's own table.
  std::ostringstream sink;
  // A fresh context only to reach the control's member table; both streams go to one sink because
  // nothing printed here is checked.
  CliContext c(sink, sink);
  for (const auto& member : c.control().members()) {
    SCOPED_TRACE(member.name);
    ASSERT_TRUE(listed.count(member.name));
    const auto& [dispid, kind, type] = listed[member.name];
    char id[16];
    // Renders the numeric dispid the way the listing must, e.g. 0x68030000 for
    // Speech_echo_feature.
    std::snprintf(id, sizeof id, "0x%08X", member.dispid);
    EXPECT_EQ(dispid, id);
    EXPECT_EQ(kind, kindName(member.kind));
    // Methods show their argument types as an array, "[]" when there are none; properties show one
    // quoted type name.
    if (member.kind == MemberKind::Method) {
      std::string args = "[";
      for (size_t a = 0; a < member.arguments.size(); ++a) {
        args += std::string(a ? "," : "") + "\"" + typeName(member.arguments[a]) + "\"";
      }
      EXPECT_EQ(type, args + "]");
    } else {
      EXPECT_EQ(type, std::string("\"") + typeName(member.type) + "\"");
    }
  }

  // A few rows as the interface gives them.
  using Row = std::tuple<std::string, std::string, std::string>;
  EXPECT_EQ(listed["Speech_echo_feature"], (Row{"0x68030000", "put", "\"text\""}));
  EXPECT_EQ(listed["Platinum_Word_1"], (Row{"0x68030053", "get", "\"text\""}));
  EXPECT_EQ(listed["Platinum_Word_7_Percentage"], (Row{"0x68030060", "get", "\"int16\""}));
  EXPECT_EQ(listed["Is_this_probability_for_Word_no_7"], (Row{"0x6803007D", "get", "\"text\""}));
  EXPECT_EQ(listed["Voice_Grab_Delay"], (Row{"0x68030065", "put", "\"int16\""}));
  EXPECT_EQ(listed["Send_of_no"], (Row{"0x68030030", "put", "\"int32\""}));
  EXPECT_EQ(listed["Show_Language_Editor"], (Row{"0x6003007E", "method", "[]"}));
  EXPECT_EQ(listed["Start_Real_Action"],
            (Row{"0x60030082", "method", R"(["text","byte","byte","byte"])"}));
  EXPECT_EQ(listed["Play_File"], (Row{"0x60030084", "method", R"(["text"])"}));
  EXPECT_EQ(listed["Recognition_Method"], (Row{"0x68030085", "put", "\"text\""}));
  EXPECT_EQ(listed["Template_Acceptance"], (Row{"0x68030086", "put", "\"int16\""}));
}

TEST(Cli, MembersWithoutJsonListsOneMemberPerLine) {
  CliRun r = cli({"members"});
  ASSERT_EQ(r.status, 0) << r.err;
  // One newline per member, the same 135 members the JSON listing holds.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 135);
  // Plain rows separate name, dispid, kind and type with two spaces, and a method's argument types
  // appear in parentheses.
  EXPECT_NE(r.out.find("Start_Real_Action  0x60030082  method  (text, byte, byte, byte)\n"),
            std::string::npos);
}

// Each case checks that values print one per line in the order named, and that a --set before the
// command changes what get reads.
TEST(Cli, GetPrintsEachValueInTheOrderAsked) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--set", "Send_of_no=-1", "get", "Is_this_Word_of_no_1"}, "\n"},
      {{"get", "Platinum_Word_3_Font"}, "MS Sans Serif\n"},
      {{"get", "Recorded_Bytes", "Platinum_Word_1_Font", "Current_Word_no_Processed"},
       "0\nMS Sans Serif\n0\n"},
      {{"--set=Send_of_no=0", "get", "Is_this_Wave_Data"}, "0\n"},
  };
  // The trace names the last argument, the member whose value differs between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    CliRun r = cli(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// A setter's box goes to standard error as [TITLE] TEXT; the command goes on.
TEST(Cli, SetterBoxGoesToStandardError) {
  // 70000 ms is above the limit the box names, yet the box is only reported and the get still runs
  // with status 0.
  CliRun r = cli({"--set", "Speech_sampling_time_in_ms=70000", "get", "Recorded_Bytes"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "0\n");
  EXPECT_EQ(r.err, "[Parlomat Info.] Maximum recommended sample time is 60000 ms.\n");

  // Two setters with boxes report them in the order of their --set options.
  r = cli({"--set", "Consider_this_Lang_File_to_match=", "--set", "Speech_sampling_time_in_ms=10",
           "get", "Recorded_Bytes"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "[Parlomat User Error] Invalid FileName for Language to match\n"
            "[Parlomat Info.] Invalid sample time. Assigning default 5000 ms\n");
}

// The --set values reach the control converted to the member's type, in the order given.
TEST(Cli, SetWritesThroughTheDispatchTableInOrder) {
  std::ostringstream out, err;
  // Run on a context kept here so the engine state can be read after the command ends.
  CliContext c(out, err);
  int status = runCli(
      c, {"--set", "Speech_sampling_time_in_ms=100", "--set", "Speech_sampling_time_in_ms=250",
          "--set", "Voice_Grab_Delay=2.5", "--set", "Multiple_Files=YES", "--set", "Send_of_no= 7 ",
          "--set", "Consider_this_Lang_File_to_Add=/d/a=b", "get", "Recorded_Bytes"});
  ASSERT_EQ(status, 0) << err.str();
  const ControlState& s = c.engine->state;
  // The second --set of the same member wins over the first.
  EXPECT_EQ(s.samplingTimeMs, 250);
  // 2.5 lands in an int16 member as 2, and " 7 " below is accepted despite its spaces.
  EXPECT_EQ(s.voiceGrabDelay, 2);
  EXPECT_EQ(s.multipleFiles, "YES");
  EXPECT_EQ(s.sendIndex, 7);
  // Only the first '=' splits name from value, so "/d/a=b" survives whole; ".Lang" is added on the
  // way to the state.
  EXPECT_EQ(s.languageFileToAdd, "/d/a=b.Lang");
}

// What the CLI cannot convert or apply is refused with a message naming the member, status 2.
TEST(Cli, BadSetsAndGetsAreUsageErrors) {
  // Covers text that is not a number, an empty value, trailing characters, out-of-range numbers,
  // unknown, read-only and method members, a missing '=', gets of unknown, write-only and method
  // members, options without values, no command, an unknown command and an unknown option.
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"--set", "Speech_sampling_time_in_ms=abc", "get", "Recorded_Bytes"},
       "Speech_sampling_time_in_ms"},
      {{"--set", "Speech_sampling_time_in_ms=", "members"}, "Speech_sampling_time_in_ms"},
      {{"--set", "Send_of_no=12abc", "members"}, "Send_of_no"},
      {{"--set", "Voice_Grab_Delay=40000", "members"}, "Voice_Grab_Delay"},
      {{"--set", "Send_of_no=1e12", "members"}, "Send_of_no"},
      {{"--set", "No_Such_Member=1", "members"}, "No_Such_Member"},
      {{"--set", "Recorded_Bytes=1", "members"}, "Recorded_Bytes"},
      {{"--set", "Start_Real_Action=YES", "members"}, "Start_Real_Action"},
      {{"--set", "Send_of_no", "members"}, "Send_of_no"},
      {{"get", "No_Such_Member"}, "No_Such_Member"},
      {{"get", "Send_of_no"}, "Send_of_no"},
      {{"get", "Stop_Real_Action"}, "Stop_Real_Action"},
      {{"--set"}, "--set"},
      {{"--answer"}, "--answer"},
      {{}, "command"},
      {{"frobnicate"}, "frobnicate"},
      {{"members", "--xml"}, "--xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    CliRun r = cli(c.args);
    // Every refusal gives status 2, prints nothing to standard output and names the offending item
    // after the program prefix.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("parlomat-cli: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

// --answer queues answers for the boxes that follow, in order; without one a Yes/No box gets No
// and an input box is cancelled.
TEST(Cli, AnswerAnswersTheNextBoxes) {
  std::ostringstream out, err;
  CliContext c(out, err);
  // Four answers queued by both option spellings; they are consumed strictly in queue order by the
  // boxes shown later.
  ASSERT_EQ(runCli(c, {"--answer", "Yes", "--answer=No", "--answer", "yes", "--answer",
                       "/d/new words", "get", "Recorded_Bytes"}),
            0);
  Engine& e = *c.engine;
  EXPECT_EQ(e.message("Add it?", "Parlomat Info", Buttons::YesNo, Icon::Question), Answer::Yes);
  EXPECT_EQ(e.message("Add it?", "Parlomat Info", Buttons::YesNo, Icon::Question), Answer::No);
  // "yes" in lower case still counts as Yes.
  EXPECT_EQ(e.message("Add it?", "Parlomat Info", Buttons::YesNo, Icon::Question), Answer::Yes);
  // An input box takes the next queued answer as its text, spaces included.
  EXPECT_EQ(e.input("Name the file", "Parlomat"), "/d/new words");
  // With the queue empty, a Yes/No box gets No and an input box returns empty text even when it
  // has a default.
  EXPECT_EQ(e.message("Again?", "Parlomat Info", Buttons::YesNo, Icon::Question), Answer::No);
  EXPECT_EQ(e.input("Name the file", "Parlomat", "default"), "");
  // Every box is echoed to standard error as [TITLE] TEXT, whether it was answered or not.
  EXPECT_EQ(err.str(),
            "[Parlomat Info] Add it?\n[Parlomat Info] Add it?\n[Parlomat Info] Add it?\n"
            "[Parlomat] Name the file\n[Parlomat Info] Again?\n[Parlomat] Name the file\n");
}

// An answer queued before a --set is used by that setter's box.
TEST(Cli, AnswerIsTakenByTheBoxOfALaterSet) {
  std::ostringstream out, err;
  CliContext c(out, err);
  ASSERT_EQ(runCli(c, {"--answer", "OK", "--set", "Consider_this_Vocabulary_to_Add=", "--answer",
                       "Yes", "get", "Recorded_Bytes"}),
            0);
  // The OK was used by the empty vocabulary name's box during the --set; the Yes queued after it
  // is still waiting.
  EXPECT_EQ(c.sim.dialogs.pending(), 1u);
  ASSERT_EQ(c.sim.dialogs.shown().size(), 1u);
  EXPECT_EQ(c.sim.dialogs.shown()[0].text, "Invalid FileName for vocabulary to add");
  // The remaining Yes goes to the next box shown after the run.
  EXPECT_EQ(c.engine->message("Go on?", "T", Buttons::YesNo, Icon::Question), Answer::Yes);
}

}  // namespace parlomat::testing
