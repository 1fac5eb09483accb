#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// What the about box says: the product's name, the version line and the legal notice.
struct AboutTexts {
    QString displayName;
    QString versionLine;
    QString legalNotice;

    static AboutTexts Current(const QString& displayName);
};

// The modal about box: the product picture, the texts, and buttons for the credits page and the maker's web
// site.
class CQNAboutDlg : public QDialog {
public:
    explicit CQNAboutDlg(const AboutTexts& texts, QWidget* parent = nullptr);

    const QLabel* VersionLabel() const { return version_; }

private:
    QLabel* version_ = nullptr;
};
