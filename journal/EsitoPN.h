#pragma once
// What a journal-entry operation (load, save, delete, refresh of the linked
// documents) tells its caller: done, or failed with the reason already shown or
// left in the caller's message text.

enum class EsitoPN { Fatto, Fallito };
