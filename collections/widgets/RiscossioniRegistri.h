#pragma once
// Registers the collections modes that read the member registers outside the
// body: 13 (receipts of the external register), 14 (payments and write-offs of
// the member-register web service) and 15 (the account mappings of the
// receipts import), with their page set-up, Calcola and Elabora, and the
// source marks of their postings.
void RegistraRiscossioniRegistri();
