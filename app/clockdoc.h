#pragma once

#include <string>

#include <QObject>
#include <QString>

class ClockList;

// The document of a clock window: the clock's names and the window's title. It is never saved
// or loaded as a file of its own.
class CQvDoc : public QObject {
    Q_OBJECT
public:
    explicit CQvDoc(QObject* pParent = nullptr);

    // Takes the names and the title of the clock at nClock; a document made for no clock (-1)
    // keeps no names and is called after the document type ("Qv1", "Qv2", ...).
    bool OnNewDocument(const ClockList& clocks, int nClock);

    // The title from the clock: the alternative name, or "City, Country".
    void UpdateTitle(const ClockList& clocks, int nClock);
    void SetTitle(const QString& strTitle);
    const QString& Title() const { return m_strTitle; }

    std::string m_strCity;
    std::string m_strCountry;

signals:
    void titleChanged(const QString& strTitle);

private:
    QString m_strTitle;
};
