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

// The modal about box: the product picture, the texts, and buttons for the credits page and the maker's web site
// (the default). Escape and the title bar's close button close it.
class CQNAboutDlg : public QDialog {
public:
    explicit CQNAboutDlg(const AboutTexts& texts, QWidget* parent = nullptr);

    const QLabel* VersionLabel() const { return version_; }
    QPushButton* CreditsButton() const { return credits_; }
    QPushButton* WebsiteButton() const { return website_; }

private:
    QLabel* version_ = nullptr;
    QPushButton* credits_ = nullptr;
    QPushButton* website_ = nullptr;
};
