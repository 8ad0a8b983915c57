/*
 * Drives the state machine behind a record-editing dialog and compares its visible state after
 * each sequence of events. A row of the table names a rule set and the events; Apply turns them
 * into calls on a freshly opened RecordEditor, and Describe renders the outcome as one string. The
 * same events run under two rule sets, because ticking the box starts the edit in one and only
 * unlocks the buttons in the other. Separate tests cover what the string can't show: the return
 * values of Modify and Add, and what a second Open resets.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "timemodel/recordeditor.h"

namespace {

// City List Maintenance: the box is the edit.
constexpr RecordEditorRules kCityList{.bBoxIsEdit = true};
// Alarms: Modify and Add open the fields; busy captions; the tools stay after a deletion.
constexpr RecordEditorRules kAlarms{.bBusyCaptions = true, .bToolsAfterDeletion = true};

enum class Event { Tick, Untick, Modify, Add, Save, Cancel, AskDelete, DeleteYes, DeleteNo };

// The results of Modify and Add are dropped here, so a refused call shows up in the table only as
// a state that didn't change. Asking for a deletion and answering are separate events, which lets
// a row stop while the question is still open.
void Apply(RecordEditor& editor, Event event)
{
    switch (event) {
    case Event::Tick: editor.SetBoxTicked(true); break;
    case Event::Untick: editor.SetBoxTicked(false); break;
    case Event::Modify: editor.Modify(); break;
    case Event::Add: editor.Add(); break;
    case Event::Save: editor.Saved(); break;
    case Event::Cancel: editor.Cancel(); break;
    case Event::AskDelete: editor.AskDelete(); break;
    case Event::DeleteYes: editor.DeleteAnswered(true); break;
    case Event::DeleteNo: editor.DeleteAnswered(false); break;
    }
}

// "ticked | Modify Cancel Save Pick | editable | saves over the record | Modify busy": the box,
// the enabled controls, the fields, what Save does, and the captions that aren't the template's.
std::string Describe(const RecordEditor& editor)
{
    std::string out = editor.BoxTicked() ? "ticked |" : "cleared |";
    // This order fixes the order of the names in the expected strings, both for the enabled
    // controls and for the captions at the end. Changing it means rewriting the table.
    const std::pair<EditorControl, const char*> controls[] = {
        {EditorControl::Modify, "Modify"},     {EditorControl::Add, "Add"},     {EditorControl::Delete, "Delete"},
        {EditorControl::Cancel, "Cancel"},     {EditorControl::Save, "Save"},   {EditorControl::Pick, "Pick"},
        {EditorControl::Navigate, "Navigate"}, {EditorControl::Close, "Close"},
    };
    for (const auto& [control, pName] : controls)
        if (editor.Enabled(control))
            out += std::string(" ") + pName;
    out += editor.FieldsEditable() ? " | editable" : " | read-only";
    // Read independently of whether Save is enabled, so a row can show a disagreement between the
    // button and the mode.
    switch (editor.SaveMode()) {
    case EditMode::Browse: out += " | saves nothing"; break;
    case EditMode::Modify: out += " | saves over the record"; break;
    case EditMode::Add: out += " | saves a new record"; break;
    }
    for (const auto& [control, pName] : controls) {
        const EditorCaption caption = editor.Caption(control);
        // Template means the caption hasn't been changed since opening. Plain is a caption put
        // back after being busy, and it's listed because it differs from an untouched one.
        if (caption != EditorCaption::Template)
            out += std::string(" | ") + pName + (caption == EditorCaption::Busy ? " busy" : " plain");
    }
    return out;
}

struct Row {
    const char* pSituation;
    RecordEditorRules rules;
    std::vector<Event> events;
    const char* pExpected;
};

using enum Event;

// Has no caption part, so it matches only while the captions are untouched. The city list returns
// to exactly this after a save; the alarms don't, since their used button then has a plain
// caption.
const char* const kBrowsing = "cleared | Navigate Close | read-only | saves nothing";

// The alarm rows show that box, fields and mode are separate state. Clearing the box during Modify
// ends the saving but leaves the fields open and the caption busy, so ticking again enables the
// buttons without Save or Navigate. Save or Cancel is what closes the fields. After a deletion the
// tools stay enabled with the box cleared, until the box is next clicked.
const Row kRows[] = {
    {"city list opens browsing", kCityList, {}, kBrowsing},
    {"city list, box ticked: every editing button, no browsing one, fields open",
     kCityList,
     {Tick},
     "ticked | Modify Add Delete Cancel Save Pick | editable | saves over the record"},
    {"city list, Modify locks Add and Delete",
     kCityList,
     {Tick, Modify},
     "ticked | Modify Cancel Save Pick | editable | saves over the record"},
    {"city list, Add locks Modify and Delete",
     kCityList,
     {Tick, Add},
     "ticked | Add Cancel Save Pick | editable | saves a new record"},
    {"city list, clearing the box while adding drops the edit", kCityList, {Tick, Add, Untick}, kBrowsing},
    {"city list, ticking again after that modifies",
     kCityList,
     {Tick, Add, Untick, Tick},
     "ticked | Modify Add Delete Cancel Save Pick | editable | saves over the record"},
    {"city list, Save returns to browsing", kCityList, {Tick, Modify, Save}, kBrowsing},
    {"city list, Cancel of an addition returns to browsing", kCityList, {Tick, Add, Cancel}, kBrowsing},
    {"city list, Delete answered No changes nothing",
     kCityList,
     {Tick, AskDelete, DeleteNo},
     "ticked | Modify Add Delete Cancel Save Pick | editable | saves over the record"},
    {"city list, a deletion returns to browsing", kCityList, {Tick, AskDelete, DeleteYes}, kBrowsing},

    {"alarms open browsing", kAlarms, {}, kBrowsing},
    {"alarms, box ticked: editing buttons, fields still locked",
     kAlarms,
     {Tick},
     "ticked | Modify Add Delete Cancel Navigate | read-only | saves nothing"},
    {"alarms, Modify opens the fields and is busy",
     kAlarms,
     {Tick, Modify},
     "ticked | Modify Cancel Save Pick | editable | saves over the record | Modify busy"},
    {"alarms, Add opens the fields and is busy",
     kAlarms,
     {Tick, Add},
     "ticked | Add Cancel Save Pick | editable | saves a new record | Add busy"},
    {"alarms, clearing the box while modifying leaves the fields open",
     kAlarms,
     {Tick, Modify, Untick},
     "cleared | Close | editable | saves nothing | Modify busy"},
    {"alarms, ticking again after that: Save needs Modify again",
     kAlarms,
     {Tick, Modify, Untick, Tick},
     "ticked | Modify Add Delete Cancel | editable | saves nothing | Modify busy"},
    {"alarms, Save returns to browsing with the plain caption",
     kAlarms,
     {Tick, Modify, Save},
     "cleared | Navigate Close | read-only | saves nothing | Modify plain"},
    {"alarms, Cancel of an addition returns to browsing",
     kAlarms,
     {Tick, Add, Cancel},
     "cleared | Navigate Close | read-only | saves nothing | Add plain"},
    {"alarms, Cancel after the box was cleared closes the fields",
     kAlarms,
     {Tick, Add, Untick, Cancel},
     "cleared | Navigate Close | read-only | saves nothing | Add plain"},
    {"alarms, while Delete asks",
     kAlarms,
     {Tick, AskDelete},
     "ticked | Delete Cancel Navigate | read-only | saves nothing | Delete busy"},
    {"alarms, Delete answered No",
     kAlarms,
     {Tick, AskDelete, DeleteNo},
     "ticked | Modify Add Delete Cancel Navigate | read-only | saves nothing | Delete plain"},
    {"alarms, a deletion clears the box and keeps the tools",
     kAlarms,
     {Tick, AskDelete, DeleteYes},
     "cleared | Modify Add Delete Cancel Navigate Close | read-only | saves nothing | Delete plain"},
    {"alarms, Modify after a deletion with the box cleared",
     kAlarms,
     {Tick, AskDelete, DeleteYes, Modify},
     "cleared | Modify Cancel Save Pick Close | editable | saves over the record | Modify busy | Delete plain"},
    {"alarms, the box clicked after a deletion ends the tools",
     kAlarms,
     {Tick, AskDelete, DeleteYes, Tick, Untick},
     "cleared | Navigate Close | read-only | saves nothing | Delete plain"},
    {"alarms, a second Modify in a row changes nothing",
     kAlarms,
     {Tick, Modify, Modify},
     "ticked | Modify Cancel Save Pick | editable | saves over the record | Modify busy"},
};

TEST(RecordEditor, EnablingCaptionsAndModeFollowTheEvents)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.pSituation);
        // A new editor for each row keeps captions and modes from leaking into the next one. Open
        // comes before the events, so a row without any describes the state just after opening.
        RecordEditor editor(row.rules);
        editor.Open();
        for (Event event : row.events)
            Apply(editor, event);
        EXPECT_EQ(Describe(editor), row.pExpected);
    }
}

TEST(RecordEditor, ModifyOrAddAgainWhileItGoesOnIsRefused)
{
    for (const RecordEditorRules& rules : {kCityList, kAlarms}) {
        RecordEditor editor(rules);
        editor.Open();
        editor.SetBoxTicked(true);
        EXPECT_TRUE(editor.Modify());
        EXPECT_FALSE(editor.Modify());
        // Accepted although the table shows the Add button disabled during Modify: the refusal
        // covers only a repeat of the action under way, and a different one takes over. Keeping
        // Add from interrupting Modify is therefore up to the button's enabling, not to this call.
        EXPECT_TRUE(editor.Add());
        EXPECT_FALSE(editor.Add());
        EXPECT_EQ(editor.SaveMode(), EditMode::Add);
    }
}

TEST(RecordEditor, OpeningAgainForgetsTheCaptionsShown)
{
    RecordEditor editor(kAlarms);
    editor.SetBoxTicked(true);
    editor.Modify();
    editor.Saved();
    // The save has ended the busy caption, but the control remembers that it was changed, so it
    // reports Plain and not Template.
    EXPECT_EQ(editor.Caption(EditorControl::Modify), EditorCaption::Plain);
    // Reopening the same object must clear that memory too, or the next description would carry
    // "Modify plain" and differ from a first opening.
    editor.Open();
    EXPECT_EQ(editor.Caption(EditorControl::Modify), EditorCaption::Template);
    EXPECT_EQ(Describe(editor), kBrowsing);
}

}  // namespace
