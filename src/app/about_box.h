#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// What the about box says: the product's name, the version line and the legal notice.
struct AboutTexts {
    QString displayName;
    QString versionLine;
    QString legalNotice;

    static AboutTexts Current(const QString& displayName);
};

// The modal about box: the product picture, the texts, buttons for the credits page and the maker's web site, and
// OK. Credits closes the box before the page opens: a page behind a modal box could not be used.
class CQNAboutDlg : public QDialog {
public:
    explicit CQNAboutDlg(const AboutTexts& texts, QWidget* parent = nullptr);

    const QLabel* VersionLabel() const { return version_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CreditsButton() const { return credits_; }

private:
    QLabel* version_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* credits_ = nullptr;
};
