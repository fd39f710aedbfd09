#pragma once
// The script driver: plays the real game headless from a text script, one command a
// line. Game areas add their own commands and state fields through the registries.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Puzzle::Test {

class ScriptDriver {
public:
    /// A command handler gets the words after the command name; it returns an empty
    /// string on success, else the reason for the error line.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    using StateField = std::function<nlohmann::json()>;

    ScriptDriver(std::ostream& out, std::ostream& err);

    void addCommand(const std::string& name, Command cmd);
    void addStateField(const std::string& name, StateField field);
    /// A list of what happened since the previous `state` (sounds, log lines, ...):
    /// `takeNew` hands over new entries; `expect` sees them without using them up.
    void addStreamField(const std::string& name, StateField takeNew);

    /// Runs the script; returns the exit status (0 = every command succeeded).
    int run(std::istream& script, bool keepGoing);
    /// One line; empty string on success.
    std::string execute(const std::string& line);
    /// The state JSON; `consume` empties the stream fields (the `state` command does).
    nlohmann::json state(bool consume = false);

    /// Runs frames until the pending scene load is done and the scene has started.
    std::string waitForScene(const std::string& name);
    /// Registers the commands every build has (seed, prefs, open menu, step, ...).
    void addCoreCommands();

    static std::vector<std::string> split(const std::string& line);
    /// Whole-string number parsing for command arguments.
    static bool ParseInt(const std::string& s, long long& out);
    static bool ParseNumber(const std::string& s, double& out);

private:
    std::ostream& out_;
    std::ostream& err_;
    std::map<std::string, Command> commands_;
    std::vector<std::pair<std::string, StateField>> fields_;
    std::map<std::string, std::vector<nlohmann::json>> streams_;
    bool opened_ = false;
};

/// Adds the commands and state fields of every game area (DriverExtensions.cpp).
void InstallDriverExtensions(ScriptDriver& d);

/// Resolves a dotted path ("board.3.7.tilesID", "pieces.0.magic") in the state JSON;
/// false when it names nothing.
bool ResolveStatePath(const nlohmann::json& state, const std::string& path, nlohmann::json& out);
/// Compares for `expect`; `error` explains a failure.
bool CompareExpect(const nlohmann::json& actual, const std::string& op, const std::string& value,
                   std::string& error);

}  // namespace Puzzle::Test
