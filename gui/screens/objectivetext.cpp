// The objective script's line into the open briefing, kept apart from the
// briefing screen so that a program linked without the screens takes only
// this one.
#include "gui/screens/colortextlist.h"
#include "gui/screens/objective.h"

void GUI_NextString(char* text, unsigned long colour) {
  CObjectiveTextList* list = CObjectiveTextList::pCurrent;
  if (list && list->IsCreated() && text) AddWrappedListLine(text, nullptr, colour, list, false);
}
