/*
 * Gives the linked-in functions; this cannot fail, so the reason is ignored.
 */
#include "TagLibCalls.h"

const TagLibCalls *tagLibCalls(QString *)
{
    static const TagLibCalls linked{&trakola_taglib_read_texts, &trakola_taglib_free_texts,
                                    &trakola_taglib_save, &trakola_taglib_free};
    return &linked;
}
