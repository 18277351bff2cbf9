#pragma once
// What a journal-entry operation (load, save, delete, refresh of the linked
// documents) tells its caller: done, or failed with the reason already shown or
// left in the caller's message text.

enum class EsitoPN { Fatto, Fallito };

#include <QString>

// What the calls to other systems of a save or delete did after the commit
// (the runner of the queue of calls fills it): whether they ran, whether the
// member register or its web service recorded the collections (the save's
// summary line), and the text of the failed ones (the user has been told).
struct EsitoChiamatePN {
    bool eseguite = false;
    bool alboAggiornato = false;
    QString fallite;
};
