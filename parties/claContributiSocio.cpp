#include "parties/claContributiSocio.h"

#include "common/db/Db.h"
#include "common/run/DllCalls.h"
#include "common/run/RunState.h"
#include "common/values/NumToWord.h"
#include "invoices/claRicevute.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace ContributiSocio {

int ProssimoAnno(const QDate& iscrizione, const QDate& cancellazione, int ultimoPagato, int esercizio) {
    const int registrazione = iscrizione.isValid() ? iscrizione.year() : 0;
    const int limite = cancellazione.isValid() ? cancellazione.year() : esercizio;
    if (registrazione <= 2000 || ultimoPagato >= limite) return 0;
    return ultimoPagato > 0 ? ultimoPagato + 1 : registrazione;
}

QString CodicePrestazione(const QString& categoria, int anno, int esercizio) {
    return u"Q"_s + categoria + (anno < esercizio ? u"AP"_s : u"AN"_s);
}

int Registra(db::Connection& cn, const Versamento& v) {
    db::Transaction t(cn);
    int numero = 0;
    if (v.ConRicevuta) {
        const int anno = Globale::Run().AnnoCorrente;
        numero = claRicevute(&cn).MaxNumReg(u"R"_s, v.Serie) + 1;
        const QString testo = v.Testo.left(255);
        db::RecordWriter(cn, u"Ricevute"_s)
            .set(u"Anno"_s, anno)
            .set(u"Tipo"_s, u"R"_s)
            .set(u"IvaReg"_s, v.Serie)
            .set(u"NumReg"_s, numero)
            .set(u"DataReg"_s, v.Data)
            .set(u"Mastro"_s, v.Mastro)
            .set(u"Conto"_s, v.Conto)
            .set(u"Partita"_s, v.Partita)
            .set(u"Descrizione"_s, testo)
            .set(u"CliFor"_s, v.CliFor)
            .set(u"Totale"_s, QVariant::fromValue(v.Importo))
            .set(u"TotaleInLettere"_s, NumToWord::ImportoInLettere(v.Importo).left(255))
            .set(u"NumPN"_s, 0)
            .set(u"InsData"_s, QDateTime::currentDateTime())
            .set(u"InsUtente"_s, Globale::Run().UtenteCorrente.Nome)
            .set(u"InsComputer"_s, DllCalls::GetNomeComputer(12))
            .insert();
        db::RecordWriter(cn, u"RicevuteRighe"_s)
            .set(u"Anno"_s, anno)
            .set(u"Tipo"_s, u"R"_s)
            .set(u"IvaReg"_s, v.Serie)
            .set(u"NumReg"_s, numero)
            .set(u"Codice"_s, v.Codice)
            .set(u"Descrizione"_s, testo)
            .set(u"Importo"_s, QVariant::fromValue(v.Importo))
            .set(u"CodIVA"_s, QVariant())
            .insert();
    }
    db::RecordWriter(cn, u"CliForContributi"_s)
        .set(u"CliFor"_s, v.CliFor)
        .set(u"Anno"_s, v.Anno)
        .set(u"Importo"_s, QVariant::fromValue(v.Importo))
        .set(u"DataPagamento"_s, v.Data)
        .set(u"Ricevuta"_s, numero)
        .insert();
    t.commit();
    return numero;
}

}  // namespace ContributiSocio
