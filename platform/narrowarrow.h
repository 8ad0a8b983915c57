#pragma once

class QComboBox;

// Some templates give a drop-down list just the width of its texts and a slim arrow: this gives
// the list an arrow of that width, so "am", "Sept." or "earlier" show whole.
void UseNarrowArrow(QComboBox* pList);
