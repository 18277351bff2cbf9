#pragma once
// The link to the member-register product's database: the members' yearly fees
// due (quote_dovute) and their payments (quote_pagate). When the body carries its
// postings into that database, the accounting records there a collection posted
// against a fee, and undoes it when the collection or the assessment is deleted.
//
// A caller makes a claAlbo for one operation or a short series of them: making it
// opens the database (a failure is told once, and every operation then gives the
// empty text without touching anything), letting it go closes it. Rows are named
// by the reference texts the accounting keeps in its Travaso columns: "Albo" +
// the number of a fee due (before posting) or of a payment (after posting; "Albo0"
// a collection posted without link), "Mav" + the number of a MAV payment.
//
// Every operation gives its reference text, or the empty text when refused or on
// failure (after its message); the caller then abandons its own work. Each
// operation writes all or nothing, in one transaction of the register database.
//
// The register database is a database file with these tables and columns (the
// product has others, not read here):
//   quote_dovute  progressivo (identity), cd_tip_collegio ("C" member, "A" company
//                 or association, "P" trainee), cd_matr, cd_ann_comp,
//                 cd_tip_pagamento, ip_quotaEuro, quota_pagataEuro (amounts),
//                 data_pagamento (date), cd_status (text), link_manuale (yes/no),
//                 fl_travaso (yes/no: posted in the accounting)
//   quote_pagate  progressivo (identity), cd_tip_collegio, cd_matr, cd_ann_comp,
//                 cd_tip_pagamento, dt_versamento (date), ip_incassatoEuro,
//                 ip_versatoEuro (amounts), Causale (text), fl_travaso (yes/no),
//                 link_dovuto (number)
//   ragioniere (cd_matr), associati (cd_gruppo), praticante (cd_matr): fl_web (yes/no)
// The import of MAV payments (LeggiPagamentiMAV) reads besides:
//   quote_pagate  ds_supporto_mav (text: the MAV support the payment came in),
//                 dt_accredito (date, absent from older files)
//   ragioniere, praticante  cd_matr, cd_fiscale, ds_cognome, ds_nome
//   associati     cd_gruppo, cd_fiscale, ds_descrizione
// The register imports (fees/ImportaAlbo.h) read besides, through a connection
// of their own on the same file:
//   quote_dovute  also tipo, dt_scadenza (date), Causale (text)
//   quote_param   cd_anno, tipo, fl_elenco, fl_praticante, fl_stp (yes/no), nr_albo,
//                 fl_mora (yes/no), quota_nazionaleEuro, qa_quotaEuro (amounts),
//                 fl_quota_agevolata_cn (yes/no, absent from older files), max_rata
//   ragioniere    cd_matr, ds_cognome, ds_nome, cd_classe, fl_iscritto_elenco, nr_albo,
//                 nr_collegio, nr_elenco, nr_sezione (sectioned editions), Settori,
//                 fl_recapito, the office and residence addresses (ds_ind_, cd_cap_,
//                 ds_comune_, cd_sg_prov_, nr_tl_, nr_fax_ + studio / res), cd_fiscale,
//                 cd_partita_iva, ds_internet, ds_legalmail, dt_iscrizione, cd_titolo,
//                 cd_stato_attuale, cd_stato_elenco
//   titolo        cd_titolo, titolo
//   praticante    cd_matr, ds_cognome, ds_nome, cd_sesso, nr_albo, ds_ind_res, cd_cap_res,
//                 ds_com_res, cd_prov_res, ds_tel_res, cd_fiscale, ds_internet,
//                 ds_legalmail, nr_sezione, Sezione, cd_stato_corr, dt_iscrizione
//   associati     cd_gruppo, ds_descrizione, ds_indirizzo, cd_cap, ds_localita,
//                 cd_provincia, nr_telefono, nr_fax, cd_fiscale, cd_iva, ds_internet,
//                 ds_legalmail, nr_sezione, cd_stato_attuale, dt_iscrizione
//   FendriGenerali Nome, Valore (the row 'AppName' names the edition)
// Amounts are stored as the program stores them (ten-thousandths), dates as its
// date texts.

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class claAlbo {
  public:
    // Opens the database of the body setting DbAlboPath.
    claAlbo();
    // Opens the database at the path.
    explicit claAlbo(const QString& percorso);
    ~claAlbo();
    claAlbo(const claAlbo&) = delete;
    claAlbo& operator=(const claAlbo&) = delete;

    bool Aperto() const { return db_ != nullptr; }

    // The text of the last refusal or failure (what the user was shown), empty
    // after an operation that succeeded.
    QString MsgErr;

    // What a collection of the amount on the fee due "Albo" + n would find: the
    // fee free to take it, missing, or paid already (the amount would overpay
    // it). Nothing when the database is not open or cannot be read (after the
    // message). Only reads: a save asks its question on it before it opens its
    // transaction.
    enum class StatoQuota { Libera, NonTrovata, GiaPagata };
    std::optional<StatoQuota> LeggiStatoQuota(const QString& Travaso, Amount Importo);
    // The question on a fee missing or paid already; true on Yes.
    static bool ConfermaSenzaCollegamento(StatoQuota stato);
    // Records a collection on the fee due "Albo" + n, asking nothing: gives
    // "Albo" + the new payment's number, or the empty text (MsgErr set) when the
    // fee is missing or would be overpaid.
    QString RegistraRiscossione(const QString& Travaso, const QDate& DataPagamento,
                                const QString& Descrizione, Amount Importo);
    // Whether a payment is linked to the fee due "Albo" + n (its deletion is
    // then refused); nothing when the database cannot be read.
    std::optional<bool> QuotaDovutaPagata(const QString& Travaso);

    // Records a collection on the fee due "Albo" + n: a payment row linked to the
    // fee, the fee's paid amount raised and the member's web flag set. Gives
    // "Albo" + the new payment's number; "Albo0" when the fee is missing or would
    // be overpaid and the user posts the collection anyway (nothing written).
    QString AggiornaQuoteAlbo(const QString& Travaso, const QDate& DataPagamento, const QString& Descrizione,
                              Amount Importo);
    // Deletes the payment "Albo" + n and gives its fee back its amount. Gives
    // "Albo" + the fee's number, or + n when the payment had no fee.
    QString CancellaQuotePagateAlbo(const QString& Travaso);
    // Gives the MAV payment "Mav" + n back to the collections import.
    QString AggiornaQuotePagateMAV(const QString& Travaso);
    // Marks the fee due "Albo" + n as posted in the accounting (fl_travaso -1).
    // Gives "Albo" + n, or the empty text (MsgErr set) when the register has no
    // such fee or refuses the change.
    QString AggiornaQuotaTravasata(const QString& Travaso);
    // The same for many fees in one transaction of the register (a savepoint
    // each, so that a fee the register refuses leaves the others marked): for
    // each, in order, "Albo" + n, or the empty text with its refusal at the same
    // place of `rifiuti`. Empty, with MsgErr set, when the register cannot be
    // written (nothing of them marked).
    std::vector<QString> AggiornaQuoteTravasate(const QStringList& travasi, QStringList& rifiuti);
    // Marks the MAV payment "Mav" + n as posted in the accounting (fl_travaso
    // on), so that the collections import no longer reads it. Gives "Mav" + n,
    // or the empty text (MsgErr set) when the register has no such payment.
    QString AggiornaQuotaPagataTravasata(const QString& Travaso);

    // A MAV payment of the register not yet posted in the accounting, with the
    // member it came from (by cd_tip_collegio: "P" a trainee, "C" a member, "A"
    // a company or association).
    struct PagamentoMAV {
        qint64 Progressivo = 0;
        QString cd_matr, cd_tip_collegio, ds_supporto_mav;
        QDate dt_versamento;
        QDate DataAccredito;  // dt_accredito when the file has it and it is set, else dt_versamento
        Amount ip_incassatoEuro;
        qint64 link_dovuto = 0;
        QString CodiceFiscale, Denominazione, Categoria;
    };
    // The payments with fl_travaso off and a MAV support name, paid from `dal`
    // to `al` (each bound only when valid), by payment date. Only reads. Nothing
    // when the database is not open, lacks a table or column it reads (MsgErr
    // names it) or cannot be read (MsgErr set); no message is shown.
    std::optional<std::vector<PagamentoMAV>> LeggiPagamentiMAV(const QDate& dal, const QDate& al);

    // Deletes the fee due "Albo" + n unless a payment is linked to it; closes the
    // database at its end (the object is not used again).
    QString CancellaQuoteDovuteAlbo(const QString& Travaso);

  private:
    void apri(const QString& percorso);
    // Runs an operation on the open database: the empty text when it is not open,
    // or after the error message when the operation fails.
    QString esegui(const std::function<QString()>& operazione);
    std::unique_ptr<db::Connection> db_;
};
