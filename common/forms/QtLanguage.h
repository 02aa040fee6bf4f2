#pragma once
// Qt's own texts (the standard buttons, the file dialogs) in the language the translation service
// of the program has chosen: each program calls it once its language is set up.
//
// Returns true when Qt's texts are Chinese afterwards (see platform::UseQtTranslations).
bool FollowLanguageInQt();
