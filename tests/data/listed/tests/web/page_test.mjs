import test from 'node:test';

test('listed', () => {});
