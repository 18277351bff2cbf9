/*
 * Builds a throwaway SQLite database with the register's tables and lets a test fill it row by
 * row. The constructor creates the schema, four fee types for 2024 and one title; people and fees
 * exist only once a test adds them. The helpers write through one connection, which c() also
 * exposes for tables without a helper, such as those of trainees and companies. Rows are linked
 * only by matching numbers, with no foreign keys, so a test must itself keep the member number,
 * class and type of a fee consistent with the other rows. The file lasts as long as the object.
 */
#pragma once
// A register database file for the register imports' tests: members, trainees,
// companies, their fees and the fee parameters of 2024.

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

namespace prova {

using namespace Qt::StringLiterals;

// A register database file: members, a trainee, a company, their fees and the
// fee parameters of 2024.
class Registro {
  public:
    Registro() {
        // The file is an SQLite database despite its extension, because the connection options
        // decide how it is opened.
        percorso_ = dir_.filePath(u"Albo.mdb"_s);
        c_ = db::Connection::open(db::ConnectionOptions::sqlite(percorso_, true));
        // Adjacent literals join into one statement and the comma ends it, so a lost comma would
        // run two CREATE TABLE statements together. The tables must exist before the inserts
        // further down.
        for (const char* sql : {
                 "CREATE TABLE FendriGenerali (Nome VARCHAR(50), Valore VARCHAR(50))",
                 "CREATE TABLE titolo (cd_titolo INTEGER, titolo VARCHAR(30))",
                 "CREATE TABLE ragioniere (cd_matr INTEGER, ds_cognome VARCHAR(50), ds_nome VARCHAR(50), "
                 "cd_classe VARCHAR(1), fl_iscritto_elenco BOOLEAN, nr_albo INTEGER, nr_collegio INTEGER, "
                 "nr_elenco INTEGER, nr_sezione INTEGER, Settori VARCHAR(50), fl_recapito VARCHAR(1), "
                 "ds_ind_studio VARCHAR(50), cd_cap_studio VARCHAR(10), ds_comune_studio VARCHAR(50), "
                 "cd_sg_prov_studio VARCHAR(5), nr_tl_studio VARCHAR(40), nr_fax_studio VARCHAR(40), "
                 "ds_ind_res VARCHAR(50), cd_cap_res VARCHAR(10), ds_comune_res VARCHAR(50), "
                 "cd_sg_prov_res VARCHAR(5), nr_tl_res VARCHAR(40), nr_fax_res VARCHAR(40), "
                 "cd_fiscale VARCHAR(16), cd_partita_iva VARCHAR(11), ds_internet VARCHAR(100), "
                 "ds_legalmail VARCHAR(100), dt_iscrizione DATETIME, cd_titolo INTEGER, "
                 "cd_stato_attuale VARCHAR(2), cd_stato_elenco VARCHAR(2))",
                 "CREATE TABLE praticante (cd_matr INTEGER, ds_cognome VARCHAR(50), ds_nome VARCHAR(50), "
                 "cd_sesso VARCHAR(1), cd_classe VARCHAR(1), nr_albo INTEGER, ds_ind_res VARCHAR(50), "
                 "cd_cap_res VARCHAR(10), ds_com_res VARCHAR(50), cd_prov_res VARCHAR(2), "
                 "ds_tel_res VARCHAR(30), cd_fiscale VARCHAR(16), ds_internet VARCHAR(100), "
                 "ds_legalmail VARCHAR(100), nr_sezione INTEGER, Sezione VARCHAR(10), "
                 "cd_stato_corr VARCHAR(2), dt_iscrizione DATETIME)",
                 "CREATE TABLE associati (cd_gruppo INTEGER, ds_descrizione VARCHAR(80), cd_classe "
                 "VARCHAR(1), "
                 "ds_indirizzo VARCHAR(50), cd_cap VARCHAR(5), ds_localita VARCHAR(50), "
                 "cd_provincia VARCHAR(2), nr_telefono VARCHAR(30), nr_fax VARCHAR(30), "
                 "cd_fiscale VARCHAR(16), cd_iva VARCHAR(11), ds_internet VARCHAR(100), "
                 "ds_legalmail VARCHAR(100), nr_sezione INTEGER, cd_stato_attuale VARCHAR(2), "
                 "dt_iscrizione DATETIME)",
                 "CREATE TABLE quote_dovute (Progressivo INTEGER PRIMARY KEY, cd_matr INTEGER, "
                 "cd_tip_collegio VARCHAR(1), cd_ann_comp VARCHAR(4), tipo INTEGER, dt_scadenza DATETIME, "
                 "ip_quotaEuro BIGINT, quota_pagataEuro BIGINT DEFAULT 0, fl_travaso BOOLEAN DEFAULT 0, "
                 "Causale VARCHAR(100))",
                 "CREATE TABLE quote_param (cd_anno INTEGER, tipo INTEGER, descrizione VARCHAR(30), "
                 "fl_elenco BOOLEAN DEFAULT 0, fl_praticante BOOLEAN DEFAULT 0, fl_stp BOOLEAN DEFAULT 0, "
                 "nr_albo INTEGER DEFAULT 0, fl_mora BOOLEAN DEFAULT 0, quota_nazionaleEuro BIGINT, "
                 "qa_quotaEuro BIGINT, fl_quota_agevolata_cn BOOLEAN DEFAULT 0, max_rata INTEGER)",
             })
            c_->exec(QString::fromUtf8(sql));
        // Type 1: ordinary fees of members; 2: of the special list; 3: trainees; 4: companies.
        parametro(1, false, false, false, 90, 3);
        // Types 2 to 4 each set exactly one flag, with no national share and a max_rata of 0. Type
        // 1 sets none and is the one with a share, 90 euros, and a max_rata of 3.
        parametro(2, true, false, false, 0, 0);
        parametro(3, false, true, false, 0, 0);
        parametro(4, false, false, true, 0, 0);
        // Every row written by membro() carries cd_titolo 1, which finds its text here.
        c_->exec(u"INSERT INTO titolo VALUES (1, 'Rag.')"_s);
    }
    // `cn` is in whole euros, unlike the cents that quota() takes. The table has no key, so
    // calling this again for an existing type adds a second row instead of changing the first. The
    // ordinary amount, qa_quotaEuro, stays null.
    void parametro(int tipo, bool elenco, bool praticante, bool stp, qint64 cn, int rate, bool mora = false) {
        c_->exec(
            u"INSERT INTO quote_param (cd_anno, tipo, descrizione, fl_elenco, fl_praticante, fl_stp, "
            u"fl_mora, "
            u"quota_nazionaleEuro, max_rata) VALUES (2024, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {tipo, u"Tipo "_s + QString::number(tipo), elenco, praticante, stp, mora,
             QVariant::fromValue(Amount::fromUnits(cn)), rate});
    }
    // The numbers derive from `matr` with different offsets, so swapped columns show up: member 5
    // gets 105, 205 and 305. The studio's postcode and province are one character longer than
    // those of the residence, and SQLite stores them whole because it does not enforce VARCHAR
    // lengths. `giorno` is a day of January 2000, so it must lie between 1 and 31.
    void membro(int matr, const QString& cognome, const QString& cf, bool elenco = false, int giorno = 1) {
        c_->exec(
            u"INSERT INTO ragioniere (cd_matr, ds_cognome, ds_nome, cd_classe, fl_iscritto_elenco, nr_albo, "
            u"nr_collegio, nr_elenco, nr_sezione, Settori, fl_recapito, ds_ind_studio, cd_cap_studio, "
            u"ds_comune_studio, cd_sg_prov_studio, ds_ind_res, cd_cap_res, ds_comune_res, cd_sg_prov_res, "
            u"cd_fiscale, ds_legalmail, dt_iscrizione, cd_titolo, cd_stato_attuale) "
            u"VALUES (?, ?, 'Mario', 'C', ?, 0, ?, ?, ?, 'Edilizia', '', 'Via Studio 1', '001000', 'Roma', "
            u"'RMX', 'Via Casa 2', '00200', 'Tivoli', 'RM', ?, 'pec@x.it', ?, 1, 'IS')"_s,
            {matr, cognome, elenco, 100 + matr, 200 + matr, 300 + matr, cf, QDate(2000, 1, giorno)});
    }
    // `importo` is in cents, so 9000 means 90 euros. `prog` is the primary key, and a repeated
    // value makes the insert fail. The paid amount and fl_travaso are left to their defaults of 0,
    // so a new fee starts unpaid and unmarked.
    void quota(int prog, int matr, const QString& classe, int tipo, qint64 importo,
               const QString& causale = u"Quota 2024"_s) {
        c_->exec(
            u"INSERT INTO quote_dovute (Progressivo, cd_matr, cd_tip_collegio, cd_ann_comp, tipo, "
            u"dt_scadenza, "
            u"ip_quotaEuro, Causale) VALUES (?, ?, ?, '2024', ?, ?, ?, ?)"_s,
            {prog, matr, classe, tipo, QDate(2024, 3, 31), QVariant::fromValue(Amount::fromCents(importo)),
             causale});
    }
    // The reference is valid only while this object lives, since the object owns the connection.
    db::Connection& c() { return *c_; }
    const QString& percorso() const { return percorso_; }

  private:
    QTemporaryDir dir_;
    QString percorso_;
    // Declared last so that it is destroyed first: the connection closes before the temporary
    // directory is removed, which on Windows would fail with the file still open.
    std::unique_ptr<db::Connection> c_;
};

}  // namespace prova
