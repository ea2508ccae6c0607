/*
 * Records every dialog call in calls and answers it from queues filled in advance, first in, first
 * out.
 */
#include "platform/headless.h"

namespace platform {

int ScriptedDialogs::Confirm(const String& caption, const String& text, int serious) {
  // Confirm records an empty fourth string; OpenFile records 0 for serious.
  calls.push_back(Call{"confirm", caption, text, String(), serious});
  // With no answer queued, Confirm returns 0.
  if (confirmAnswers.empty()) return 0;
  const int answer = confirmAnswers.front();
  confirmAnswers.pop_front();
  return answer;
}

String ScriptedDialogs::OpenFile(const String& title, const String& filter,
                                 const String& startFolder) {
  calls.push_back(Call{"open", title, filter, startFolder, 0});
  // With no answer queued, OpenFile returns an empty String.
  if (openAnswers.empty()) return String();
  String answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

}  // namespace platform
