// The name a save dialog gives back: the chosen filter's extension added where the name has
// none that any filter knows.
#include "vcl_controls.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialog, SavedNameTakesTheChosenFiltersExtensionWhenNoFilterFits)
{
    const QString report = QStringLiteral("TXT|*.txt|All files|*.*");
    const QString list = QStringLiteral("CSV|*.csv|JSON|*.json");
    struct Case
    {
        QString chosen;
        QString filter;
        int chosenFilter;
        QString expected;
    };
    const Case cases[] = {
        // The proposed name of a report ends in a time stamp, which is no extension.
        {"/d/mapa.gml.2024-05-17_14-03", report, 0, "/d/mapa.gml.2024-05-17_14-03.txt"},
        {"/d/mapa.gml.2024-05-17_14-03.txt", report, 0, "/d/mapa.gml.2024-05-17_14-03.txt"},
        {"/d/RAPORT.TXT", report, 0, "/d/RAPORT.TXT"},
        // "All files" takes the name as it is.
        {"/d/mapa.gml.2024-05-17_14-03", report, 1, "/d/mapa.gml.2024-05-17_14-03"},
        {"/d/raport.log", report, 1, "/d/raport.log"},
        // A name that fits another filter keeps it.
        {"/d/lista.csv", list, 1, "/d/lista.csv"},
        {"/d/lista", list, 1, "/d/lista.json"},
        {"/d/lista.2024", list, 0, "/d/lista.2024.csv"},
        {"/d/lista", list, -1, "/d/lista"},
        {"/d/lista", list, 5, "/d/lista"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TFileDialog::SavedName(c.chosen, c.filter, c.chosenFilter), c.expected)
            << c.chosen.toStdString() << " " << c.chosenFilter;
    }
}

} // namespace
