/*
 * Offers a single function declaration, without parameters or a result.
 */
#pragma once
void Beta();
