#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QAction;
class QListWidget;
class QTextBrowser;

// The user guide in a window of the program: the guide on the right, its sections on the left,
// Back, Forward and Contents above. The guide is the page compiled into the program's resources,
// so no browser is needed.
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    struct Section {
        QString strId;     // the anchor: "alarms"
        QString strTitle;  // the heading as text: "Alarms"
    };

    // The page is a resource address ("qrc:/quorvel/help.html"). With a parent the window stays
    // above it and goes with it.
    explicit CHelpWindow(const QUrl& page, QWidget* pParent = nullptr);

    // Shows the window at the section ("" for the start of the guide) and brings it to the front.
    // Opened from a modal dialog, it is modal too, so it can be read and closed before the dialog.
    void ShowSection(const QString& strSection);

    // What a screen reader is told of the link Tab reached: "Link: Alarms, to Alarms"; empty when
    // no link is reached.
    QString LinkDescription() const;
    // The browser, for the tests that read what the guide shows.
    QTextBrowser* Browser() const { return m_pBrowser; }

protected:
    void changeEvent(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnSourceChanged(const QUrl& source);
    void ApplyPaletteColours();
    void OnLinkHighlighted(const QUrl& link);
    void DescribeLinkAtCursor();
    qsizetype SectionIndex(const QString& strId) const;

    QUrl m_page;
    QList<Section> m_sections;
    QTextBrowser* m_pBrowser = nullptr;
    QListWidget* m_pContents = nullptr;
    QAction* m_pBack = nullptr;
    QAction* m_pForward = nullptr;
};
