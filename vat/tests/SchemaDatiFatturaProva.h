/*
 * Supplies one XML Schema as text, against which a test can validate a generated invoice-data file
 * without reading anything from disk. A file has a header followed by either issued (DTE) or
 * received (DTR) invoices, never both. Each side names the entity first, then 1 to 1000 parties,
 * each with at least one document and each document with at least one summary. The named types at
 * the end hold the value rules that the structures above them share, so tightening one, such as
 * Importo, affects each element that uses it.
 */
#pragma once
// A schema of the invoice-data files written for the tests from the files' element
// table (the official schemas of the later layouts are not shipped): the elements, their order and
// counts, amounts with two decimals, dates, document kinds and natures.

#include <QString>

namespace prova {

// The XML declaration must stay right after the opening parenthesis, since nothing may precede it.
// The raw string keeps the backslashes of the patterns: Importo accepts 12.50 and -3.00 but not
// 12.5 or 12,50. Sequences fix the order of elements, so in received invoices DataRegistrazione
// must follow Numero. The entity needs both VAT number and tax code, a party exactly one of them.
// As elementFormDefault is not set, only the root DatiFattura carries the namespace; its children
// must be written without one. The variable is inline, so several sources can include the header.
inline const char* const kSchemaDatiFatturaProva = R"XSD(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
           xmlns="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v2.0"
           targetNamespace="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v2.0">
  <xs:element name="DatiFattura">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="DatiFatturaHeader" type="Testa"/>
        <xs:choice>
          <xs:element name="DTE">
            <xs:complexType><xs:sequence>
              <xs:element name="CedentePrestatoreDTE" type="Ente"/>
              <xs:element name="CessionarioCommittenteDTE" type="ParteDTE" maxOccurs="1000"/>
              <xs:element name="Rettifica" type="Rettifica" minOccurs="0"/>
            </xs:sequence></xs:complexType>
          </xs:element>
          <xs:element name="DTR">
            <xs:complexType><xs:sequence>
              <xs:element name="CessionarioCommittenteDTR" type="Ente"/>
              <xs:element name="CedentePrestatoreDTR" type="ParteDTR" maxOccurs="1000"/>
              <xs:element name="Rettifica" type="Rettifica" minOccurs="0"/>
            </xs:sequence></xs:complexType>
          </xs:element>
        </xs:choice>
      </xs:sequence>
      <xs:attribute name="versione" use="required" fixed="DAT20"/>
    </xs:complexType>
  </xs:element>
  <xs:complexType name="Testa"><xs:sequence>
    <xs:element name="ProgressivoInvio" type="Progressivo"/>
    <xs:element name="Dichiarante" minOccurs="0"><xs:complexType><xs:sequence>
      <xs:element name="CodiceFiscale" type="CF"/>
      <xs:element name="Carica" type="Carica"/>
    </xs:sequence></xs:complexType></xs:element>
  </xs:sequence></xs:complexType>
  <xs:complexType name="Ente"><xs:sequence>
    <xs:element name="IdentificativiFiscali"><xs:complexType><xs:sequence>
      <xs:element name="IdFiscaleIVA" type="IdFiscale"/>
      <xs:element name="CodiceFiscale" type="CF"/>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="AltriDatiIdentificativi"><xs:complexType><xs:sequence>
      <xs:element name="Denominazione" type="Testo80"/>
    </xs:sequence></xs:complexType></xs:element>
  </xs:sequence></xs:complexType>
  <xs:complexType name="Identificativi"><xs:choice>
    <xs:element name="IdFiscaleIVA" type="IdFiscale"/>
    <xs:element name="CodiceFiscale" type="CF"/>
  </xs:choice></xs:complexType>
  <xs:complexType name="Altri"><xs:sequence>
    <xs:element name="Denominazione" type="Testo80"/>
    <xs:element name="Sede"><xs:complexType><xs:sequence>
      <xs:element name="Indirizzo" type="Testo60"/>
      <xs:element name="Comune" type="Testo60"/>
      <xs:element name="Provincia" type="Provincia" minOccurs="0"/>
      <xs:element name="Nazione" type="Paese"/>
    </xs:sequence></xs:complexType></xs:element>
  </xs:sequence></xs:complexType>
  <xs:complexType name="ParteDTE"><xs:sequence>
    <xs:element name="IdentificativiFiscali" type="Identificativi"/>
    <xs:element name="AltriDatiIdentificativi" type="Altri" minOccurs="0"/>
    <xs:element name="DatiFatturaBodyDTE" maxOccurs="unbounded"><xs:complexType><xs:sequence>
      <xs:element name="DatiGenerali"><xs:complexType><xs:sequence>
        <xs:element name="TipoDocumento" type="TipoDocumento"/>
        <xs:element name="Data" type="xs:date"/>
        <xs:element name="Numero" type="Testo20"/>
      </xs:sequence></xs:complexType></xs:element>
      <xs:element name="DatiRiepilogo" type="Riepilogo" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType></xs:element>
  </xs:sequence></xs:complexType>
  <xs:complexType name="ParteDTR"><xs:sequence>
    <xs:element name="IdentificativiFiscali" type="Identificativi"/>
    <xs:element name="AltriDatiIdentificativi" type="Altri" minOccurs="0"/>
    <xs:element name="DatiFatturaBodyDTR" maxOccurs="unbounded"><xs:complexType><xs:sequence>
      <xs:element name="DatiGenerali"><xs:complexType><xs:sequence>
        <xs:element name="TipoDocumento" type="TipoDocumento"/>
        <xs:element name="Data" type="xs:date"/>
        <xs:element name="Numero" type="Testo20"/>
        <xs:element name="DataRegistrazione" type="xs:date"/>
      </xs:sequence></xs:complexType></xs:element>
      <xs:element name="DatiRiepilogo" type="Riepilogo" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType></xs:element>
  </xs:sequence></xs:complexType>
  <xs:complexType name="Riepilogo"><xs:sequence>
    <xs:element name="ImponibileImporto" type="Importo"/>
    <xs:element name="DatiIVA"><xs:complexType><xs:sequence>
      <xs:element name="Imposta" type="Importo"/>
      <xs:element name="Aliquota" type="Importo"/>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="Natura" type="Natura" minOccurs="0"/>
    <xs:element name="Detraibile" type="Importo"/>
    <xs:element name="EsigibilitaIVA" type="Esigibilita"/>
  </xs:sequence></xs:complexType>
  <xs:complexType name="Rettifica"><xs:sequence>
    <xs:element name="IdFile" type="IdFile"/>
    <xs:element name="Posizione" type="xs:positiveInteger"/>
  </xs:sequence></xs:complexType>
  <xs:complexType name="IdFiscale"><xs:sequence>
    <xs:element name="IdPaese" type="Paese"/>
    <xs:element name="IdCodice" type="Codice"/>
  </xs:sequence></xs:complexType>
  <xs:simpleType name="Progressivo"><xs:restriction base="xs:string"><xs:pattern value="[0-9]{10}"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="CF"><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]{11,16}"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Carica"><xs:restriction base="xs:integer"><xs:minInclusive value="1"/><xs:maxInclusive value="15"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Paese"><xs:restriction base="xs:string"><xs:pattern value="[A-Z]{2}"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Codice"><xs:restriction base="xs:string"><xs:minLength value="1"/><xs:maxLength value="28"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Provincia"><xs:restriction base="xs:string"><xs:pattern value="[A-Z]{2}"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Testo80"><xs:restriction base="xs:string"><xs:minLength value="1"/><xs:maxLength value="80"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Testo60"><xs:restriction base="xs:string"><xs:minLength value="1"/><xs:maxLength value="60"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Testo20"><xs:restriction base="xs:string"><xs:minLength value="1"/><xs:maxLength value="20"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="TipoDocumento"><xs:restriction base="xs:string">
    <xs:enumeration value="TD01"/><xs:enumeration value="TD04"/><xs:enumeration value="TD05"/>
    <xs:enumeration value="TD10"/><xs:enumeration value="TD11"/>
  </xs:restriction></xs:simpleType>
  <xs:simpleType name="Importo"><xs:restriction base="xs:string"><xs:pattern value="-?[0-9]+\.[0-9]{2}"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Natura"><xs:restriction base="xs:string"><xs:pattern value="N[1-7](\.[0-9])?"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Esigibilita"><xs:restriction base="xs:string"><xs:pattern value="[IDS]"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="IdFile"><xs:restriction base="xs:string"><xs:pattern value="[0-9]{1,18}"/></xs:restriction></xs:simpleType>
</xs:schema>
)XSD";

}  // namespace prova
