// levelcheck: reads a level file and lists every rule it breaks.
//
//   levelcheck [FILE]           problems only (FILE defaults to the shipped LevelConfig)
//   levelcheck --summary [FILE] one line per level: score, goals, pre-placed cells
//   levelcheck --show N [FILE]  level index N drawn as the board (top line is row 9)
//
// Exit status: 0 no problem, 1 problems found, 2 the file cannot be read or parsed.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "definitions/LevelConfig.h"
#include "platform/Resources.h"

using namespace Puzzle::Game::Definition;

namespace {

// Returns nullopt only when the file cannot be opened. An empty file gives an empty string, which
// is left to the parser to judge.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Goals with an amount of zero or less are left out: heart 3, bell 0 and lava 2 give "heart 3,
// lava 2". With nothing left the result is "score only".
std::string Goals(const Target& t) {
    std::string out;
    auto add = [&](const std::string& name, int amount) {
        if (amount <= 0) return;
        if (!out.empty()) out += ", ";
        out += name + " " + std::to_string(amount);
    };
    add("heart", t.heart);
    add("bell", t.bell);
    add("lava", t.lava);
    // At most the first two colour goals are shown; later entries in the list are skipped.
    for (std::size_t i = 0; i < t.blockTargetList.size() && i < 2; ++i)
        add(t.blockTargetList[i].blockColor, t.blockTargetList[i].amount);
    return out.empty() ? "score only" : out;
}

void Summary(const LevelConfig& config) {
    std::printf("%5s %6s %6s %5s  %s\n", "index", "score", "cells", "lava", "goals");
    for (std::size_t i = 0; i < config.listTarget.size(); ++i) {
        const Target& t = config.listTarget[i];
        int lava = 0;
        const auto cells = ResolvePlacements(t, kLevelBoardSize, kLevelBoardSize);
        // The comparison adds 0 or 1, so this counts lava stones placed at the start, while the
        // lava in the goals column is the amount to reach.
        for (const PlacedCell& c : cells) lava += c.tilesID == TilesID::LAVA_STONE;
        std::printf("%5zu %6d %6zu %5d  %s\n", i, t.score, cells.size(), lava, Goals(t).c_str());
    }
}

char Letter(const PlacedCell& c) {
    // Tested before the colour, so a lava stone is drawn as L whatever its colour field holds.
    if (c.tilesID == TilesID::LAVA_STONE) return 'L';
    switch (c.color) {
        case BlockColorID::BLUE: return 'B';
        case BlockColorID::DEEP_BLUE: return 'D';
        case BlockColorID::GREEN: return 'G';
        case BlockColorID::ORANGE: return 'O';
        case BlockColorID::RED: return 'R';
        case BlockColorID::VIOLET: return 'V';
        case BlockColorID::YELLOW: return 'Y';
        default: return '?';
    }
}

// The index must already be within listTarget, since it is used here unchecked; main tests it
// first.
void Show(const LevelConfig& config, int index) {
    const Target& t = config.listTarget[static_cast<std::size_t>(index)];
    char board[kLevelBoardSize][kLevelBoardSize];
    for (auto& column : board)
        for (char& cell : column) cell = '.';
    for (const PlacedCell& c : ResolvePlacements(t, kLevelBoardSize, kLevelBoardSize))
        board[c.x][c.y] = Letter(c);
    std::printf("level index %d: score %d, %s\n", index, t.score, Goals(t).c_str());
    // Rows are printed from the highest y down so that row 0 ends up at the bottom. The array is
    // indexed by column first, so each printed line walks across x.
    for (int y = kLevelBoardSize - 1; y >= 0; --y) {
        std::printf("  %d ", y);
        for (int x = 0; x < kLevelBoardSize; ++x) std::putchar(board[x][y]);
        std::putchar('\n');
    }
}

int Usage() {
    std::fprintf(stderr, "usage: levelcheck [--summary | --show INDEX] [FILE]\n");
    return 2;
}

}  // namespace

// The level file is parsed first, then the optional views are printed, and the rule check comes
// last. --summary and --show can be combined, and neither turns the check off. A bad command line
// also exits with 2.
int main(int argc, char** argv) {
    bool summary = false;
    // -1 means no board was asked for; negative values are refused below so they cannot be
    // mistaken for it.
    int show = -1;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--summary") {
            summary = true;
        } else if (arg == "--show" && i + 1 < argc) {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end || v < 0) return Usage();
            show = static_cast<int>(v);
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else if (path.empty()) {
            path = arg;
        } else {
            return Usage();
        }
    }

    std::optional<std::string> text;
    if (path.empty()) {
        engine::Resources resources;
        // This path only names the file in messages; the text itself is loaded by resource name.
        path = resources.assetDir() + "/LevelConfig.json";
        text = resources.loadText("LevelConfig");
    } else {
        text = ReadFile(path);
    }
    if (!text) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return 2;
    }
    LevelConfig config;
    std::string error;
    if (!ParseLevelConfig(*text, config, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 2;
    }

    if (summary) Summary(config);
    if (show >= 0) {
        // The number of levels is known only after parsing, so the range is tested here. With 5
        // levels, index 4 is the last one accepted and 5 exits with 2 before the rules are
        // checked.
        if (show >= static_cast<int>(config.listTarget.size())) {
            std::fprintf(stderr, "%s: no level index %d (the file has %zu)\n", path.c_str(),
                         show, config.listTarget.size());
            return 2;
        }
        Show(config, show);
    }

    const auto problems = CheckLevelConfig(config);
    for (const LevelProblem& p : problems)
        std::printf("%s: %s: %s\n", path.c_str(), p.fatal ? "error" : "warning", p.text.c_str());
    if (problems.empty())
        std::printf("%s: %zu levels, no problem found\n", path.c_str(), config.listTarget.size());
    // The fatal flag changes only the printed label, so a file with nothing but warnings still
    // exits with 1.
    return problems.empty() ? 0 : 1;
}
