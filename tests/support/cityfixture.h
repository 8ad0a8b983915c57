#pragma once

// Shared by the window tests of the city dialogs and the clock commands: a city database written
// by the test, a temporary working folder, a recorder of message boxes, and a way to act on
// a modal dialog once it runs.

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "platform/dialogtemplate.h"
#include "platform/messagebox.h"
#include "tests/support/testappservices.h"
#include "tests/support/testcity.h"
#include "tests/support/testfolder.h"
#include "timemodel/citydb.h"
#include "timemodel/fieldtext.h"
#include "timemodel/localtime.h"

namespace fixture {

inline CityRecord City(const char* pName, const char* pCountry, int nZoneHours, int nZoneMinutes, bool bEast,
                       const char* pFacts = "")
{
    return MakeTestCity(pName, pCountry, nZoneHours, nZoneMinutes, bEast, pFacts);
}

// Daylight saving from the 1st Sunday of April, 2 am, to the last Sunday of October, 2 am.
inline CityRecord WithSummerTime(CityRecord rec, int nHours = 1)
{
    rec.nDstKind = DstRelativeDates;
    rec.nBeginAmPm = 0, rec.nBeginHour = 2, rec.nBeginWeekOrDay = 0, rec.nBeginWeekday = 0, rec.nBeginMonth = 3;
    rec.nEndAmPm = 0, rec.nEndHour = 2, rec.nEndWeekOrDay = 5, rec.nEndWeekday = 0, rec.nEndMonth = 9;
    rec.nDstHours = static_cast<std::int8_t>(nHours);
    return rec;
}

inline void WriteCities(const std::vector<CityRecord>& cities, const std::string& strPath)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    for (const CityRecord& rec : cities)
        out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
}

inline void SetNow(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    const CLocalTime now = CLocalTime::FromFields(nYear, nMonth, nDay, nHour, nMinute, nSecond);
    SetService(&CAppServices::now, [now] { return now; });
}

// A fresh working folder for one test function, handed to the windows it makes.
class WorkDir {
public:
    QString Path() const { return QString::fromStdString(m_temp.Path().string()); }
    const WorkFolder& Folder() const { return m_temp.Folder(); }
    std::string File(std::string_view name) const { return m_temp.File(name); }

private:
    TempFolder m_temp;
};

// Records every message box and answers it.
class BoxRecorder {
public:
    explicit BoxRecorder(MsgResult answer = MsgResult::Ok) : m_answer(answer) {}
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    void Answer(MsgResult answer) { m_answer = answer; }
    // Answers for the next boxes, in order; then the default answer.
    void AnswerNext(QList<MsgResult> answers) { m_answers = std::move(answers); }
    void OnBox(std::function<void(const MessageBoxRequest&)> fn) { m_onBox = std::move(fn); }

    const QList<MessageBoxRequest>& Boxes() const { return m_boxes; }
    int Count() const { return static_cast<int>(m_boxes.size()); }
    const MessageBoxRequest& Last() const { return m_boxes.back(); }
    void Clear() { m_boxes.clear(); }
    // The captions and texts of the boxes, one "caption|text" each.
    QStringList Lines() const
    {
        QStringList lines;
        for (const MessageBoxRequest& box : m_boxes)
            lines << box.strCaption + u'|' + box.strText;
        return lines;
    }

private:
    MsgResult m_answer;
    QList<MsgResult> m_answers;
    QList<MessageBoxRequest> m_boxes;
    std::function<void(const MessageBoxRequest&)> m_onBox;
    // Last, so that it answers only while the members above live.
    ScopedService<MessageBoxResponder> m_service{&CServices::messageBox, [this](const MessageBoxRequest& request) {
                                                     m_boxes.push_back(request);
                                                     if (m_onBox)
                                                         m_onBox(request);
                                                     return m_answers.isEmpty() ? m_answer : m_answers.takeFirst();
                                                 }};
};

// Runs fn on the next modal dialog of type T (other than pNotThis) once it is on screen.
template <class T>
void WhenModal(std::function<void(T*)> fn, QWidget* pNotThis = nullptr)
{
    auto* pTimer = new QTimer;
    pTimer->setInterval(5);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fn, pNotThis] {
        auto* pDialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!pDialog || pDialog == pNotThis || !pDialog->isVisible())
            return;
        pTimer->stop();
        pTimer->deleteLater();
        fn(pDialog);
        // A check that failed inside fn left the dialog open: close it so the test ends.
        if (QTest::currentTestFailed() && pDialog->isVisible())
            pDialog->reject();
    });
    pTimer->start();
}

}  // namespace fixture
