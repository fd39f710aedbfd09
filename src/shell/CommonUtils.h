#pragma once
// Sharing, rating and toasts. On the desktop a share puts its text on the clipboard (and
// says so in a toast), rating opens the store page in the browser, and toasts are drawn
// in game.
#include <string>
#include <vector>

#include "definitions/Definitions.h"

namespace Puzzle::Game::Common {

class CommonUtils {
public:
    static constexpr const char* SHARE_SUBJECT = "Ferncastle";
    static constexpr const char* SHARE_TITLE = "Share your high score";
    static constexpr const char* SHARE_COPIED_LINK = "Link copied to the clipboard";
    static constexpr const char* SHARE_COPIED_SCORE = "Score copied to the clipboard";

    /// What a share sheet would be given.
    struct ShareContent {
        std::string subject;
        std::string title;
        std::string body;
    };

    /// Shares the store link alone (the menu's share button).
    static void ShareApp();
    /// Shares the high-score message and the store link (the new-record pop-up).
    static void ShareHighScore(int highScore, Definition::GameMode modeID);
    /// Opens the game's store page.
    static void RateApp();
    static void ShowShortToast(const std::string& msg);
    static void ShowLongToast(const std::string& msg);
    /// `type` above 0 is long, 0 or less short.
    static void _ShowToast(const std::string& msg, int type);

    static ShareContent AppShare();
    static ShareContent HighScoreShare(int highScore, Definition::GameMode modeID);
    /// "I got <score> score in Fern Castle <mode name>Come and play with me ..."
    static std::string HighScoreMessage(int highScore, Definition::GameMode modeID);
    /// "Level Mode. ", "Time Mode. ", "Hive Mode. ", or empty for any other value.
    static std::string ModeName(Definition::GameMode modeID);
    /// The game's store page (a deployment setting; on the desktop it names the game).
    static std::string StoreLink();

    /// Toast messages shown since the previous call, in order.
    static std::vector<std::string> TakeShownToasts();
};

}  // namespace Puzzle::Game::Common
