#include "platform/ddx.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/messagebox.h"

int DdxCharCount(const QString& text)
{
    // The record fields hold UTF-8 bytes: counting bytes keeps a name with accented letters from
    // being cut silently when it is stored.
    return static_cast<int>(text.toUtf8().size());
}

QString DdxCaption(const QWidget* pField, const DdxTexts& texts)
{
    // The text stays the same for every field; the caption says which field it is about.
    const QString strName = pField ? pField->accessibleName() : QString();
    return strName.isEmpty() ? texts.strAppTitle : texts.strFieldCaption.arg(texts.strAppTitle, strName);
}

void DdxFail(QWidget* pDialog, QWidget* pField, const QString& strMessage, const DdxTexts& texts, bool bWarningIcon)
{
    ShowMessageBox(pDialog, strMessage, DdxCaption(pField, texts), bWarningIcon ? MsgIcon::Warning : MsgIcon::None,
                   MsgButtons::Ok);
    if (!pField)
        return;
    pField->setFocus(Qt::OtherFocusReason);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pField))
        pEdit->selectAll();
    else if (auto* pText = qobject_cast<QPlainTextEdit*>(pField))
        pText->selectAll();
}

namespace {

std::optional<long long> ParseInteger(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool bOk = false;
    const long long n = t.toLongLong(&bOk, 10);
    if (!bOk)
        return std::nullopt;
    return n;
}

}  // namespace

std::optional<int> DdxInt(QWidget* pDialog, QLineEdit* pEdit, int nMin, int nMax, const DdxTexts& texts)
{
    const auto n = ParseInteger(pEdit->text());
    if (!n) {
        DdxFail(pDialog, pEdit, texts.strEnterInteger, texts, false);
        return std::nullopt;
    }
    if (*n < nMin || *n > nMax) {
        DdxFail(pDialog, pEdit, texts.strIntegerBetween.arg(nMin).arg(nMax), texts);
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

std::optional<QString> DdxText(QWidget* pDialog, QWidget* pField, const QString& text, int nMaxChars,
                               const DdxTexts& texts)
{
    const int nBytes = DdxCharCount(text);
    if (nBytes > nMaxChars) {
        // Plain English text counts characters and bytes alike; any other says bytes, or a short
        // Japanese name would be refused as too long in a limit it seems to fit.
        const bool bPlain = nBytes == text.size();
        DdxFail(pDialog, pField,
                bPlain ? texts.strNoMoreCharacters.arg(nMaxChars)
                       : texts.strNoMoreBytes.arg(QString::number(nMaxChars), QString::number(nBytes)),
                texts);
        return std::nullopt;
    }
    return text;
}

std::optional<QString> DdxText(QWidget* pDialog, QLineEdit* pEdit, int nMaxChars, const DdxTexts& texts)
{
    return DdxText(pDialog, pEdit, pEdit->text(), nMaxChars, texts);
}
