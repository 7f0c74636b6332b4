/*
 * Checks the Parlomat object's member list, built on the fixture's simulated engine, against a
 * hand-written table of the interface that hosts call. The tests check that each member appears
 * once with its expected id, kind and value or argument types, and that the numbers fall in the
 * expected ranges. They also check that access by name, by id and through the typed C++ members
 * reaches the same state fields, that arguments are converted to the member's type, and that bad
 * calls return an error code and text without changing state, enabling the timer or playing
 * sounds. Each test builds its own Parlomat; the expected table is a function-local static shared
 * by reference.
 */
#include <map>
#include <set>

#include "support/TestSupport.h"

namespace parlomat::testing {

// Adds nothing of its own; every test uses the engine and sim it gets from SimFixture.
class MemberTable : public SimFixture {};

TEST_F(MemberTable, HasEveryMemberOnceWithItsNumber) {
  Parlomat p(engine);
  const auto& members = p.members();
  // The chained conditional counts each member exactly once, and any kind other than Get or Put is
  // counted as a method.
  int gets = 0, puts = 0, methods = 0;
  std::set<uint32_t> ids;
  std::set<std::string> names;
  for (const auto& m : members) {
    ids.insert(m.dispid);
    names.insert(m.name);
    (m.kind == MemberKind::Get ? gets : m.kind == MemberKind::Put ? puts : methods)++;
  }
  // The first interface's 126 properties and 7 methods, and the two recognition settings.
  EXPECT_EQ(gets + puts, 128);
  EXPECT_EQ(methods, 7);
  // The three counts add up to 128 + 7 = 135 members, so sets of 135 show that no id and no name
  // occurs twice.
  EXPECT_EQ(ids.size(), 135u);
  EXPECT_EQ(names.size(), 135u);
}

// The interface as hosts know it: name, number, kind, value type (properties) or argument types
// (methods). Properties have the id 0x68030000 + number, methods 0x60030000 + number.
struct Expected {
  // Looked up by name, so the order of rows in the table does not matter.
  const char* name;
  // Only the low 16 bits of the id; the kind picks the base that is added to it.
  uint32_t number;
  MemberKind kind;
  // Checked only for properties; method rows carry V::Empty here.
  ValueType type;
  // Checked only for methods, in order; property rows must leave it empty.
  std::vector<ValueType> arguments;
};

using K = MemberKind;
using V = ValueType;

// Built once on the first call and returned by reference, so both tests that use it read the same
// 135 rows.
const std::vector<Expected>& interfaceTable() {
  static const std::vector<Expected> rows = {
      {"Platinum_Word_1", 83, K::Get, V::Text, {}},
      {"Platinum_Word_2", 84, K::Get, V::Text, {}},
      {"Platinum_Word_3", 85, K::Get, V::Text, {}},
      {"Platinum_Word_4", 86, K::Get, V::Text, {}},
      {"Platinum_Word_5", 87, K::Get, V::Text, {}},
      {"Platinum_Word_6", 88, K::Get, V::Text, {}},
      {"Platinum_Word_7", 89, K::Get, V::Text, {}},
      {"Platinum_Word_1_Percentage", 90, K::Get, V::Int16, {}},
      {"Platinum_Word_2_Percentage", 91, K::Get, V::Int16, {}},
      {"Platinum_Word_3_Percentage", 92, K::Get, V::Int16, {}},
      {"Platinum_Word_4_Percentage", 93, K::Get, V::Int16, {}},
      {"Platinum_Word_5_Percentage", 94, K::Get, V::Int16, {}},
      {"Platinum_Word_6_Percentage", 95, K::Get, V::Int16, {}},
      {"Platinum_Word_7_Percentage", 96, K::Get, V::Int16, {}},
      {"Platinum_Word_1_Font", 105, K::Get, V::Text, {}},
      {"Platinum_Word_2_Font", 106, K::Get, V::Text, {}},
      {"Platinum_Word_3_Font", 107, K::Get, V::Text, {}},
      {"Platinum_Word_4_Font", 108, K::Get, V::Text, {}},
      {"Platinum_Word_5_Font", 109, K::Get, V::Text, {}},
      {"Platinum_Word_6_Font", 110, K::Get, V::Text, {}},
      {"Platinum_Word_7_Font", 111, K::Get, V::Text, {}},
      {"Current_Platinum_Words_Available", 69, K::Get, V::Int32, {}},
      {"Is_this_Word_of_no_1", 112, K::Get, V::Text, {}},
      {"Is_this_Word_of_no_2", 113, K::Get, V::Text, {}},
      {"Is_this_Word_of_no_3", 114, K::Get, V::Text, {}},
      {"Is_this_Word_of_no_4", 115, K::Get, V::Text, {}},
      {"Is_this_Word_of_no_5", 116, K::Get, V::Text, {}},
      {"Is_this_Word_of_no_6", 117, K::Get, V::Text, {}},
      {"Is_this_Word_of_no_7", 118, K::Get, V::Text, {}},
      {"Is_this_probability_for_Word_no_1", 119, K::Get, V::Text, {}},
      {"Is_this_probability_for_Word_no_2", 120, K::Get, V::Text, {}},
      {"Is_this_probability_for_Word_no_3", 121, K::Get, V::Text, {}},
      {"Is_this_probability_for_Word_no_4", 122, K::Get, V::Text, {}},
      {"Is_this_probability_for_Word_no_5", 123, K::Get, V::Text, {}},
      {"Is_this_probability_for_Word_no_6", 124, K::Get, V::Text, {}},
      {"Is_this_probability_for_Word_no_7", 125, K::Get, V::Text, {}},
      {"Probable_no_of_words_recognized", 16, K::Get, V::Int32, {}},
      {"Golden_Chara", 74, K::Get, V::Text, {}},
      {"Golden_Chara_Points", 75, K::Get, V::Text, {}},
      {"Probable_chars_No_1_Recognized", 9, K::Get, V::Text, {}},
      {"Probable_chars_No_2_Recognized", 10, K::Get, V::Text, {}},
      {"Probable_chars_No_3_Recognized", 11, K::Get, V::Text, {}},
      {"Probable_chars_No_4_Recognized", 12, K::Get, V::Text, {}},
      {"Probable_chars_No_5_Recognized", 13, K::Get, V::Text, {}},
      {"Probable_chars_No_6_Recognized", 14, K::Get, V::Text, {}},
      {"Probable_chars_No_7_Recognized", 15, K::Get, V::Text, {}},
      {"Probable_chars_no_1_percentage", 29, K::Get, V::Text, {}},
      {"Probable_chars_no_2_percentage", 30, K::Get, V::Text, {}},
      {"Probable_chars_no_3_percentage", 31, K::Get, V::Text, {}},
      {"Probable_chars_no_4_percentage", 32, K::Get, V::Text, {}},
      {"Probable_chars_no_5_percentage", 33, K::Get, V::Text, {}},
      {"Probable_chars_no_6_percentage", 34, K::Get, V::Text, {}},
      {"Probable_chars_no_7_percentage", 35, K::Get, V::Text, {}},
      {"Current_Processings_Available", 68, K::Get, V::Int32, {}},
      {"Is_this_Chara_of_no_1", 49, K::Get, V::Text, {}},
      {"Is_this_Chara_of_no_2", 50, K::Get, V::Text, {}},
      {"Is_this_Chara_of_no_3", 51, K::Get, V::Text, {}},
      {"Is_this_Chara_of_no_4", 52, K::Get, V::Text, {}},
      {"Is_this_Chara_of_no_5", 53, K::Get, V::Text, {}},
      {"Is_this_Chara_of_no_6", 54, K::Get, V::Text, {}},
      {"Is_this_Chara_of_no_7", 55, K::Get, V::Text, {}},
      {"Is_this_probability_for_no_1", 57, K::Get, V::Text, {}},
      {"Is_this_probability_for_no_2", 58, K::Get, V::Text, {}},
      {"Is_this_probability_for_no_3", 59, K::Get, V::Text, {}},
      {"Is_this_probability_for_no_4", 60, K::Get, V::Text, {}},
      {"Is_this_probability_for_no_5", 61, K::Get, V::Text, {}},
      {"Is_this_probability_for_no_6", 62, K::Get, V::Text, {}},
      {"Is_this_probability_for_no_7", 63, K::Get, V::Text, {}},
      {"Current_no_of_Processings", 56, K::Get, V::Int32, {}},
      {"Current_Vyanjana_no_Processed", 46, K::Get, V::Int32, {}},
      {"Current_Word_no_Processed", 17, K::Get, V::Int32, {}},
      {"Current_Word_no_Timelength", 18, K::Get, V::Int32, {}},
      {"Current_DeepWord_no_Processed", 19, K::Get, V::Int32, {}},
      {"Current_DeepWord_no_Timelength", 20, K::Get, V::Int32, {}},
      {"Current_TooDeepWord_no_Processed", 21, K::Get, V::Int32, {}},
      {"Current_TooDeepWord_no_Timelength", 22, K::Get, V::Int32, {}},
      {"Recorded_Bytes", 4, K::Get, V::Int32, {}},
      {"Is_this_Wave_Data", 70, K::Get, V::Int32, {}},
      {"Send_of_no", 48, K::Put, V::Int32, {}},
      {"Send_words_one_by_one", 47, K::Put, V::Text, {}},
      {"Consider_This_Vocabulary_To_Match_Fileno_1", 7, K::Put, V::Text, {}},
      {"Consider_This_Vocabulary_To_Match_Fileno_2", 36, K::Put, V::Text, {}},
      {"Consider_This_Vocabulary_To_Match_Fileno_3", 37, K::Put, V::Text, {}},
      {"Consider_This_Vocabulary_To_Match_Fileno_4", 38, K::Put, V::Text, {}},
      {"Consider_This_Vocabulary_To_Match_Fileno_5", 39, K::Put, V::Text, {}},
      {"Consider_This_Vocabulary_To_Match_Fileno_6", 40, K::Put, V::Text, {}},
      {"Consider_This_Vocabulary_To_Match_Fileno_7", 41, K::Put, V::Text, {}},
      {"Consider_This_Vocabulary_To_Match_Fileno_8", 42, K::Put, V::Text, {}},
      {"Consider_This_Vocabulary_To_Match_Fileno__9", 43, K::Put, V::Text, {}},
      {"Consider_This_Vocabulary_To_Match_Fileno_10", 44, K::Put, V::Text, {}},
      {"Number_of_files_to_scan", 73, K::Put, V::Int16, {}},
      {"Multiple_Files", 72, K::Put, V::Text, {}},
      {"Consider_this_Vocabulary_to_Add", 6, K::Put, V::Text, {}},
      {"Add_To_Vocabulary", 8, K::Put, V::Text, {}},
      {"Enable_Anytime_Vocabulary_Addition", 77, K::Put, V::Text, {}},
      {"Enable_Unrecognizable_Notification", 82, K::Put, V::Text, {}},
      {"Keep_Entry_Matching_Accuracy", 26, K::Put, V::Text, {}},
      {"Keep_Matching_Files_Entries_Scan_Accuracy", 25, K::Put, V::Text, {}},
      {"Consider_this_Lang_File_to_match", 97, K::Put, V::Text, {}},
      {"Consider_this_Lang_File_to_Add", 98, K::Put, V::Text, {}},
      {"Add_To_Language", 99, K::Put, V::Text, {}},
      {"Enable_Artificial_Intelligence", 100, K::Put, V::Text, {}},
      {"Notify_if_no_language_match", 102, K::Put, V::Text, {}},
      {"Speech_sampling_time_in_ms", 3, K::Put, V::Int32, {}},
      {"Set_Recording_Frequency", 78, K::Put, V::Int32, {}},
      {"Keep_Digital_Signal_Processing_level", 76, K::Put, V::Text, {}},
      {"Sample_processing_resolution", 28, K::Put, V::Text, {}},
      {"Voice_Grab_Delay", 101, K::Put, V::Int16, {}},
      {"This_speech_reprocess", 64, K::Put, V::Text, {}},
      {"This_speech_sample_process_start_only", 65, K::Put, V::Text, {}},
      {"This_speech_sample_process_middle_only", 66, K::Put, V::Text, {}},
      {"This_speech_sample_process_end_only", 67, K::Put, V::Text, {}},
      {"This_Audio_Process", 5, K::Put, V::Text, {}},
      {"Memory_Clean", 24, K::Put, V::Text, {}},
      {"Show_this_Image_for_Start", 103, K::Put, V::Text, {}},
      {"Show_this_Image_for_Stop", 104, K::Put, V::Text, {}},
      {"Show_Status_Animation", 27, K::Put, V::Text, {}},
      {"Show_Audio_Graph", 1, K::Put, V::Text, {}},
      {"Speech_echo_feature", 0, K::Put, V::Text, {}},
      {"On_speech_show_activities", 71, K::Put, V::Text, {}},
      {"Play_this_file_for_Start", 79, K::Put, V::Text, {}},
      {"Play_this_file_for_Stop", 80, K::Put, V::Text, {}},
      {"Play_this_file_on_Initialization", 81, K::Put, V::Text, {}},
      {"Stop_everything_now", 45, K::Put, V::Text, {}},
      {"Stop_record_and_reset", 2, K::Put, V::Text, {}},
      {"Open_this_Wave_File", 23, K::Put, V::Text, {}},
      {"Start_Real_Action", 130, K::Method, V::Empty, {V::Text, V::Byte, V::Byte, V::Byte}},
      {"Stop_Real_Action", 129, K::Method, V::Empty, {}},
      {"Open_Specified_Wave_File_And_Process", 131, K::Method, V::Empty, {}},
      {"InitializeSound", 128, K::Method, V::Empty, {}},
      {"Play_File", 132, K::Method, V::Empty, {V::Text}},
      {"Show_Language_Editor", 126, K::Method, V::Empty, {}},
      {"Show_Vocabulary_Editor", 127, K::Method, V::Empty, {}},
      // Added after the first interface, numbered after its last member.
      {"Recognition_Method", 133, K::Put, V::Text, {}},
      {"Template_Acceptance", 134, K::Put, V::Int16, {}},
  };
  return rows;
}

TEST_F(MemberTable, MatchesTheInterfaceNumbersKindsAndTypes) {
  Parlomat p(engine);
  std::map<std::string, const MemberInfo*> byName;
  for (const auto& m : p.members()) byName[m.name] = &m;
  // Guards the table itself: if a row is added or dropped, the test stops before any member is
  // compared.
  ASSERT_EQ(interfaceTable().size(), 135u);
  // Equal sizes, every row found by name and names proven unique elsewhere together mean the
  // object has no members that are missing from the table.
  EXPECT_EQ(p.members().size(), interfaceTable().size());
  for (const auto& row : interfaceTable()) {
    // Labels every failure below with the row's member name.
    SCOPED_TRACE(row.name);
    auto it = byName.find(row.name);
    // Stops at the first missing name, because the dereference that follows needs a valid
    // iterator.
    ASSERT_NE(it, byName.end()) << "missing member";
    const MemberInfo& m = *it->second;
    // For example, Send_of_no (Put, 48) must have 0x68030000 + 48 = 0x68030030, and Play_File
    // (Method, 132) must have 0x60030000 + 132 = 0x60030084.
    uint32_t base = row.kind == K::Method ? 0x60030000u : 0x68030000u;
    EXPECT_EQ(m.dispid, base + row.number);
    EXPECT_EQ(m.kind, row.kind);
    if (row.kind == K::Method) {
      // Compared in order, so Start_Real_Action must take exactly Text, Byte, Byte, Byte.
      EXPECT_EQ(m.arguments, row.arguments);
    } else {
      EXPECT_EQ(m.type, row.type);
      EXPECT_TRUE(m.arguments.empty());
    }
  }
}

// Property numbers 0..125 are each used once; methods take 126..132; the properties added later
// follow from 133.
TEST_F(MemberTable, PropertyNumbersAreDenseAndMethodsFollow) {
  Parlomat p(engine);
  std::set<uint32_t> properties, methods;
  for (const auto& m : p.members()) {
    (m.kind == K::Method ? methods : properties).insert(m.dispid & 0xFFFF);
    // The high 16 bits must be 0x6803 for every property and 0x6003 for every method.
    EXPECT_EQ(m.dispid >> 16, m.kind == K::Method ? 0x6003u : 0x6803u) << m.name;
  }
  std::set<uint32_t> added;
  // Takes the two later properties out, so that what remains can be checked as the original range.
  for (uint32_t n : {133u, 134u}) added.insert(properties.extract(n).value());
  EXPECT_EQ(added.size(), 2u);
  // 126 distinct numbers with a smallest of 0 and a largest of 125 can only be every number from 0
  // to 125, each used once.
  EXPECT_EQ(properties.size(), 126u);
  EXPECT_EQ(*properties.begin(), 0u);
  EXPECT_EQ(*properties.rbegin(), 125u);
  // The whole set is compared, so a method numbered outside 126..132 or a missing one fails here.
  EXPECT_EQ(methods, (std::set<uint32_t>{126, 127, 128, 129, 130, 131, 132}));
}

// The by-name table and the typed members are one definition: a call by name, by id or through
// the C++ member reaches the same field.
TEST_F(MemberTable, NameIdAndTypedMemberReachTheSameField) {
  Parlomat p(engine);
  // A put by name must land in the same state field that the id and the typed setter reach below.
  p.put("Send_of_no", Variant(int32_t{5}));
  EXPECT_EQ(p.state().sendIndex, 5);
  Variant seven(int32_t{7});
  // 0x68030000 + 48 is the id of Send_of_no; the one-element span is its argument list.
  p.invokeById(0x68030000u + 48, std::span<const Variant>(&seven, 1));
  EXPECT_EQ(p.state().sendIndex, 7);
  p.Send_of_no(9);
  // Reads 0 by name before the count below is set.
  EXPECT_EQ(p.get("Current_Platinum_Words_Available"), Variant(int32_t{0}));
  // state() gives write access, so the value set here must come back through the id and through
  // the typed getter alike.
  p.state().platinumSetCount = 3;
  EXPECT_EQ(p.invokeById(0x68030000u + 69, {}), Variant(int32_t{3}));
  EXPECT_EQ(p.Current_Platinum_Words_Available(), 3);
}

// A value crosses the interface converted to the member's type, as a late-bound call does.
TEST_F(MemberTable, ArgumentsAreConvertedToTheMemberType) {
  Parlomat p(engine);
  // Send_of_no is Int32, so the text "12" must be parsed to the number 12.
  p.put("Send_of_no", Variant("12"));
  EXPECT_EQ(p.state().sendIndex, 12);
  // Voice_Grab_Delay is Int16; the test expects the double 2.5 to be stored as 2.
  p.put("Voice_Grab_Delay", Variant(2.5));
  EXPECT_EQ(p.state().voiceGrabDelay, 2);
  // Open_this_Wave_File is Text, so the integer 42 must become the text "42".
  p.put("Open_this_Wave_File", Variant(int32_t{42}));
  EXPECT_EQ(p.state().waveFileToOpen, "42");
  // Int32 1, Int16 2 and the text "3" must each convert to the Byte that Start_Real_Action
  // expects; "NO" already matches its Text argument.
  std::vector<Variant> start = {Variant("NO"), Variant(int32_t{1}), Variant(int16_t{2}),
                                Variant("3")};
  // Only success is checked; the effects of starting are not examined here.
  EXPECT_TRUE(p.call("Start_Real_Action", start).ok());
}

TEST_F(MemberTable, BadCallsFailWithTheirErrorAndChangeNothing) {
  Parlomat p(engine);
  // A value other than the default, so that any failed put that still wrote sendIndex would show
  // at the end.
  p.state().sendIndex = 4;
  struct Case {
    const char* member;
    std::vector<Variant> args;
    int code;
  };
  // Each case fails in a different way: 3e10 is beyond the Int32 maximum of 2147483647, 40000 is
  // beyond the Int16 maximum of 32767 and 256 is beyond the Byte range of 0..255. A put with no
  // value is the wrong count, as is any argument to the Get-only Recorded_Bytes, or Play_File
  // without its one Text argument.
  const Case cases[] = {
      {"No_Such_Member", {}, errors::kNoSuchMember},
      {"Send_of_no", {Variant("abc")}, errors::kTypeMismatch},
      {"Send_of_no", {Variant(3e10)}, errors::kOverflow},
      {"Voice_Grab_Delay", {Variant(int32_t{40000})}, errors::kOverflow},
      {"Send_of_no", {}, errors::kWrongArgumentCount},
      {"Recorded_Bytes", {Variant(int32_t{1})}, errors::kWrongArgumentCount},
      {"Play_File", {}, errors::kWrongArgumentCount},
      {"Start_Real_Action",
       {Variant("YES"), Variant(int32_t{256}), Variant(int32_t{0}), Variant(int32_t{0})},
       errors::kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    // call is used for every kind, with a put taking its value as the single argument.
    CallResult r = p.call(c.member, c.args);
    EXPECT_EQ(r.errorCode, c.code);
    // A failure must carry text as well as a code.
    EXPECT_FALSE(r.errorText.empty());
  }
  // Still 4: neither the text "abc" nor the overflowing 3e10 changed the field, even partly.
  EXPECT_EQ(p.state().sendIndex, 4);
  // Still 0, so the overflowing 40000 left the field as it was.
  EXPECT_EQ(p.state().voiceGrabDelay, 0);
  // The failed Start_Real_Action must not have enabled timer5 or played any sound.
  EXPECT_FALSE(engine->timer5->enabled());
  EXPECT_TRUE(sim.sounds.log().empty());
}

}  // namespace parlomat::testing
