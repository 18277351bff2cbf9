/*
 * Fills the named cells of an Excel template and delivers the result as a new workbook. Apri has
 * to succeed first; the writing calls then change the workbook held in libro_, and Consegna saves
 * and opens it. Amounts pass through ImpostaVoceExcel, which notes the names it cannot write in
 * mancanti_, so filling goes on and Consegna shows the list. scritti_ keeps the amounts written,
 * since Aggiungi builds on them instead of reading cells back.
 */
#include "reports_general/CompilaModello.h"

#include "common/report/Report.h"
#include "common/run/FilePrivati.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Seams.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace StampeGenerali {

bool ImpostaVoceExcel(ModelloExcel& libro, const QString& nome, const Amount& importo, int moltiplicatore,
                      QStringList* mancanti) {
    // mancanti may be null; the caller then learns of the failure from the result alone.
    if (!libro.EsisteNome(nome)) {
        if (mancanti) *mancanti << u"Voce non trovata ("_s + nome + u')';
        return false;
    }
    if (!libro.Imposta(nome, QVariant::fromValue(importo * moltiplicatore))) {
        if (mancanti) *mancanti << u"Voce non scritta ("_s + nome + u"): il foglio del nome non esiste"_s;
        return false;
    }
    return true;
}

bool CompilaModello::Apri(const QString& nomeBase) {
    nomeBase_ = nomeBase;
    const QString percorso = Globale::PercorsoModelloExcel(nomeBase);
    QString motivo;
    if (!libro_.Apri(percorso, &motivo)) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + motivo);
        return false;
    }
    return true;
}

bool CompilaModello::ImpostaRichiesto(const QString& nome, const QVariant& valore) {
    if (libro_.Imposta(nome, valore)) return true;
    Seams::prompt().error(u"Si è verificato un errore: il modello "_s + nomeBase_ + u" non ha la voce "_s +
                          nome);
    return false;
}

bool CompilaModello::Imposta(const QString& nome, const Amount& importo, int moltiplicatore) {
    if (!ImpostaVoceExcel(libro_, nome, importo, moltiplicatore, &mancanti_)) return false;
    // Recorded only after a successful write, multiplier included, and under the lower-case name,
    // so spellings that differ in case share one total.
    scritti_[nome.toLower()] = importo * moltiplicatore;
    return true;
}

// After Imposta(nome, 100, -1), adding 30 writes -70: the stored amount already carries its sign,
// and the sum goes in with multiplier 1.
bool CompilaModello::Aggiungi(const QString& nome, const Amount& importo) {
    return Imposta(nome, scritti_.value(nome.toLower()) + importo);
}

// Unlike Imposta, a missing name is skipped without a line in mancanti_.
void CompilaModello::Svuota(const QString& nome) {
    if (libro_.EsisteNome(nome)) libro_.Imposta(nome, QVariant());
}

bool CompilaModello::Consegna(QString* percorso) {
    QString file;
    QString motivo;
    try {
        const QString cartella =
            FilePrivati::CreaCartellaTemporanea(QDir::tempPath(), u"Sorvane-prospetto-"_s);
        file = cartella + u'/' + nomeBase_ + u".xlsx"_s;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
    if (!libro_.Salva(file, &motivo)) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + motivo);
        return false;
    }
    (void)FilePrivati::RendiPrivato(file);
    // Set before the desktop is asked to open the file, so the caller has the path even when
    // opening fails.
    if (percorso) *percorso = file;
    if (!mancanti_.isEmpty()) FinestraTesto::mostra(mancanti_.join(u"\r\n"_s), true);
    if (!Seams::desktop().open(file)) {
        Seams::prompt().error(u"Impossibile aprire il file "_s + file);
        return false;
    }
    return true;
}

}  // namespace StampeGenerali
