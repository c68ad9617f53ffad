// The modeless find dialog of the report view.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Modeless find dialog: search text, match-case box and a find button; searches downwards
// for substrings only.
class TFindDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString FindText READ FindText WRITE SetFindText)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    TFindDialog(const QString &name, QWidget *parent);

    QString FindText() const;
    void SetFindText(const QString &value);
    bool MatchCase() const;
    void SetMatchCase(bool value);
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &value) { setWindowTitle(value); }

    // Shows the dialog, or brings it to the front when it is open.
    void Execute();

signals:
    // The user pressed the find button.
    void Find();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *FLabel;
    QLineEdit *FEdit;
    QCheckBox *FMatchCase;
    QPushButton *FFindButton;
    QPushButton *FCancelButton;
};
