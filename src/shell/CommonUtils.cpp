/*
 * Builds the share texts, copies them to the clipboard, opens the store page and shows toasts. A
 * share first builds a ShareContent; share() then copies its body alone and confirms with a short
 * toast. Both toast lengths end in _ShowToast, which records the message before showing it, and
 * TakeShownToasts hands that record over.
 */
#include "shell/CommonUtils.h"

#include "platform/World.h"
#include "shell/DeploymentSettings.h"
#include "shell/Toast.h"

namespace Puzzle::Game::Common {

using Definition::GameMode;

namespace {

// A function-local static is built on first use, so it is ready whenever the first toast comes.
std::vector<std::string>& shownToasts() {
    static std::vector<std::string> shown;
    return shown;
}

void share(const CommonUtils::ShareContent& content, const char* toast) {
    engine::world().backend().setClipboard(content.body);
    CommonUtils::ShowShortToast(toast);
}

}  // namespace

std::string CommonUtils::StoreLink() { return DeploymentSettings::Current().storePageUrl; }

std::string CommonUtils::ModeName(GameMode modeID) {
    switch (modeID) {
        case GameMode::LEVEL_MODE: return "Level Mode. ";
        case GameMode::TIME_MODE: return "Time Mode. ";
        case GameMode::HIVE_MODE: return "Hive Mode. ";
    }
    // Reached for a value outside the enum. The names carry their own trailing space, so the
    // high-score sentence still joins up without one.
    return "";
}

std::string CommonUtils::HighScoreMessage(int highScore, GameMode modeID) {
    return "I got " + std::to_string(highScore) + " score in Fern Castle " + ModeName(modeID) +
           "Come and play with me to see if you can beat my high score!";
}

CommonUtils::ShareContent CommonUtils::AppShare() { return {SHARE_SUBJECT, SHARE_TITLE, StoreLink()}; }

CommonUtils::ShareContent CommonUtils::HighScoreShare(int highScore, GameMode modeID) {
    return {SHARE_SUBJECT, SHARE_TITLE, HighScoreMessage(highScore, modeID) + "\n" + StoreLink()};
}

void CommonUtils::ShareApp() { share(AppShare(), SHARE_COPIED_LINK); }

void CommonUtils::ShareHighScore(int highScore, GameMode modeID) {
    share(HighScoreShare(highScore, modeID), SHARE_COPIED_SCORE);
}

void CommonUtils::RateApp() { engine::world().backend().openUrl(StoreLink()); }

void CommonUtils::ShowShortToast(const std::string& msg) { _ShowToast(msg, 0); }

void CommonUtils::ShowLongToast(const std::string& msg) { _ShowToast(msg, 1); }

void CommonUtils::_ShowToast(const std::string& msg, int type) {
    shownToasts().push_back(msg);
    Toast::Show(msg, type > 0 ? Toast::kLongSeconds : Toast::kShortSeconds);
}

std::vector<std::string> CommonUtils::TakeShownToasts() {
    std::vector<std::string> out;
    // Swapping with an empty vector returns the messages and clears the record in one step, so
    // each is handed out once.
    out.swap(shownToasts());
    return out;
}

}  // namespace Puzzle::Game::Common
