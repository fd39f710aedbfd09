// The behaviour every settings backend shares, run against memory and SQLite; the SQLite
// store is also closed and reopened to show that the same contents come back.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>

#include "PrefsTestSupport.h"
#include "platform/Prefs.h"

using engine::PrefValue;
using engine::PrefsStore;
using prefs_test::TempDir;

namespace {

// One step of a case. The value matters for the two set kinds; its default lets the delete helpers
// leave it out.
struct Op {
    enum Kind { SetInt, SetString, Delete, DeleteAll } kind;
    std::string key;
    PrefValue value = 0;
};
Op setI(std::string k, int v) { return {Op::SetInt, std::move(k), v}; }
Op setS(std::string k, std::string v) { return {Op::SetString, std::move(k), std::move(v)}; }
Op del(std::string k) { return {Op::Delete, std::move(k)}; }
Op delAll() { return {Op::DeleteAll, ""}; }

using Contents = std::vector<std::pair<std::string, PrefValue>>;

// A list of steps for a fresh store and the contents they must leave behind.
struct Case {
    const char* name;
    std::vector<Op> ops;
    Contents expected;  // in key order, exactly what all() must return
};

// The length is given because a plain C string would end at the zero byte and leave just "a".
const std::string kNul("a\0b", 3);
const std::string kLong(20000, 'x');

// Each expected list must be written in bytewise key order, since it is compared with all()
// element by element. That puts "B" before "a", and "ä" after "b" because its first UTF-8 byte is
// above the ASCII range.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"empty store", {}, {}},
        {"int round trips",
         {setI("zero", 0), setI("neg", -1), setI("min", INT_MIN), setI("max", INT_MAX), setI("n", 42)},
         {{"max", INT_MAX}, {"min", INT_MIN}, {"n", 42}, {"neg", -1}, {"zero", 0}}},
        {"string round trips",
         {setS("name", "Fern"), setS("empty", ""), setS("digits", "42"), setS("utf8", "✔ Ünï"),
          setS("nul", kNul), setS("long", kLong), setS("quote", "it's \"x\"; DROP TABLE prefs")},
         {{"digits", std::string("42")},
          {"empty", std::string()},
          {"long", kLong},
          {"name", std::string("Fern")},
          {"nul", kNul},
          {"quote", std::string("it's \"x\"; DROP TABLE prefs")},
          {"utf8", std::string("✔ Ünï")}}},
        {"overwrite keeps the last value", {setI("a", 1), setI("a", 2), setS("b", "x"), setS("b", "y")},
         {{"a", 2}, {"b", std::string("y")}}},
        {"rewriting the same value", {setI("a", 5), setI("a", 5), setS("b", "s"), setS("b", "s")},
         {{"a", 5}, {"b", std::string("s")}}},
        {"string replaces int", {setI("k", 3), setS("k", "three")}, {{"k", std::string("three")}}},
        {"int replaces string", {setS("k", "3"), setI("k", 3)}, {{"k", 3}}},
        {"deleteKey removes only that key", {setI("a", 1), setS("b", "2"), setI("c", 3), del("b")},
         {{"a", 1}, {"c", 3}}},
        {"deleteKey of an absent key", {setI("a", 1), del("nope")}, {{"a", 1}}},
        {"set again after delete, other kind", {setI("a", 1), del("a"), setS("a", "back")},
         {{"a", std::string("back")}}},
        {"deleteAll then write", {setI("a", 1), setS("b", "2"), delAll(), setI("c", 3)}, {{"c", 3}}},
        {"deleteAll on an empty store", {delAll()}, {}},
        {"keys sorted bytewise",
         {setI("b", 1), setI("a", 2), setI("B", 3), setI("aa", 4), setI("", 5), setI("ä", 6), setI("a b", 7)},
         {{"", 5}, {"B", 3}, {"a", 2}, {"a b", 7}, {"aa", 4}, {"b", 1}, {"ä", 6}}},
    };
    return table;
}

// The value must hold the type that the kind names, or std::get throws; setI and setS pair them
// correctly.
void apply(PrefsStore& store, const Op& op) {
    switch (op.kind) {
        case Op::SetInt: store.setInt(op.key, std::get<int>(op.value)); break;
        case Op::SetString: store.setString(op.key, std::get<std::string>(op.value)); break;
        case Op::Delete: store.deleteKey(op.key); break;
        case Op::DeleteAll: store.deleteAll(); break;
    }
}

// Checks the store from three sides: the full listing, each expected key through the typed
// getters, and keys that must be absent. The last argument tells the live check from the reopened
// one in a failure message.
void expectContents(const PrefsStore& store, const Case& c, const char* when) {
    SCOPED_TRACE(std::string(c.name) + " (" + when + ")");
    EXPECT_EQ(store.all(), c.expected);

    std::set<std::string> present;
    for (const auto& [key, value] : c.expected) {
        present.insert(key);
        EXPECT_TRUE(store.hasKey(key)) << key;
        // The fallbacks -7 and "def" appear as no value in the table, so getting one back shows
        // that the getter found nothing of its type. Reading a key as the wrong type must give the
        // fallback, not a converted value: the string "42" is not the int 42.
        if (const int* i = std::get_if<int>(&value)) {
            EXPECT_EQ(store.getInt(key, -7), *i) << key;
            EXPECT_EQ(store.getString(key, "def"), "def") << "an int is not a string: " << key;
        } else {
            EXPECT_EQ(store.getString(key, "def"), std::get<std::string>(value)) << key;
            EXPECT_EQ(store.getInt(key, -7), -7) << "a string is not an int: " << key;
        }
    }

    // Besides a key no case uses, this takes the keys that the steps touched but that are not
    // expected to remain, such as "b" after its deletion. A deleteAll step carries the empty key,
    // so that one is checked too unless the case expects it.
    std::set<std::string> absent = {"never-written"};
    for (const Op& op : c.ops)
        if (!present.count(op.key)) absent.insert(op.key);
    for (const std::string& key : absent) {
        EXPECT_FALSE(store.hasKey(key)) << key;
        // Without a fallback argument the getters must give 0 and an empty string.
        EXPECT_EQ(store.getInt(key), 0) << key;
        EXPECT_EQ(store.getInt(key, 42), 42) << key;
        EXPECT_EQ(store.getString(key), "") << key;
        EXPECT_EQ(store.getString(key, "fallback"), "fallback") << key;
    }
}

// A store under test and how to open it at a path. The persistent flag says whether the contents
// must survive closing; the memory store ignores the path.
struct Backend {
    const char* name;
    bool persistent;
    std::function<std::unique_ptr<PrefsStore>(const std::string& path)> open;
};

class PrefsContract : public ::testing::TestWithParam<Backend> {};

TEST_P(PrefsContract, BehavesAsTheTableSays) {
    const Backend& backend = GetParam();
    for (const Case& c : cases()) {
        // A new folder for each case, so nothing carries over from the one before. It is declared
        // before the store, so on leaving the loop body the store is destroyed first and the
        // folder removed after it.
        TempDir dir;
        const std::string path = dir.file("settings.db");
        auto store = backend.open(path);
        ASSERT_TRUE(store) << c.name;
        for (const Op& op : c.ops) apply(*store, op);
        expectContents(*store, c, "live");
        if (!backend.persistent) continue;
        // Closes the first store before the path is opened again, so the second check sees what
        // was kept on disk and not the state of a live object.
        store.reset();
        store = backend.open(path);
        ASSERT_TRUE(store) << c.name;
        expectContents(*store, c, "reopened");
    }
}

// Runs the whole table once per backend. The last argument puts the backend's name at the end of
// the test name, as in BehavesAsTheTableSays/Sqlite; GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Backends, PrefsContract,
    ::testing::Values(Backend{"Memory", false, [](const std::string&) { return engine::makeMemoryPrefs(); }},
                      Backend{"Sqlite", true, [](const std::string& p) { return engine::openSqlitePrefs(p); }}),
    [](const ::testing::TestParamInfo<Backend>& p) { return std::string(p.param.name); });

}  // namespace
