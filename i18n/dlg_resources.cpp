// Texts of the standard message dialog in English and Polish, and the current language's.
#include "dlg_resources.h"

#include <array>
#include <atomic>

namespace {

constexpr std::size_t TextCount = static_cast<std::size_t>(TDlgText::Close) + 1;

const std::array<std::string, TextCount> EnglishTexts = {
    "Warning",
    "Error",
    "Information",
    "Confirm",
    "&Yes",
    "&No",
    "OK",
    "Cancel",
    "&Help",
    "No help available",
    "Help",
    "&Abort",
    "&Retry",
    "&Ignore",
    "&All",
    "N&o to All",
    "Yes to &All",
    "&Close",
};

const std::array<std::string, TextCount> PolishTexts = {
    "Ostrzeżenie",
    "Błąd",
    "Informacja",
    "Pytanie",
    "&Tak",
    "&Nie",
    "&OK",
    "&Anuluj",
    "&Pomoc",
    "Pomoc niedostępna",
    "Pomoc",
    "Pr&zerwij",
    "Powtó&rz",
    "&Ignoruj",
    "&Wszystko",
    "N&ie wszyst.",
    "&Tak wszyst.",
    "&Close",
};

// Written once at start-up, read by every dialog afterwards.
std::atomic<const std::array<std::string, TextCount> *> CurrentTexts {&EnglishTexts};

} // namespace

const std::string &DlgText(TDlgText which)
{
    return (*CurrentTexts.load())[static_cast<std::size_t>(which)];
}

void SetDlgResourcesPolish()
{
    CurrentTexts.store(&PolishTexts);
}

void ResetDlgResources()
{
    CurrentTexts.store(&EnglishTexts);
}
